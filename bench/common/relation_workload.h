#pragma once

// The application's relations at a given scale, as the address-chooser benchmarks use them:
// companies with one to three locations each, named from a few words so searches match a few
// of them. Above 90 relations every name gets its number, so names stay distinct.

#include <qor_entities/json.h>
#include <qor_entities/relation.h>

#include <QList>
#include <QString>

namespace bench {

inline QList<Relation> makeRelations(int count)
{
    using namespace Qt::StringLiterals;
    static const char *const companyWords[]
        = {"Acme", "Brookfield", "Cedar", "Delta", "Evergreen", "Fjord", "Granite", "Harbour",
            "Iris", "Juniper", "Kestrel", "Linden", "Meridian", "Northway", "Orchard"};
    static const char *const kinds[]
        = {"Logistics", "Foods", "Packaging", "Trading", "Farms", "Retail"};
    static const char *const places[] = {"Warehouse", "Depot", "Dock", "Yard", "Store", "Office"};
    static const char *const cities[]
        = {"Utrecht", "Rotterdam", "Antwerp", "Hamburg", "Lyon", "Leeds"};
    QList<Relation> relations;
    relations.reserve(count);
    for (int i = 0; i < count; ++i) {
        Json locations = Json::array();
        const int locationCount = 1 + i % 3;
        for (int l = 0; l < locationCount; ++l) {
            const QString city = QString::fromUtf8(cities[(i + l) % 6]);
            locations.push_back({{"_id", u"L%1-%2"_s.arg(i).arg(l).toStdString()},
                {"name",
                    QString(QString::fromUtf8(places[(i + l) % 6]) + u' ' + city).toStdString()},
                {"city", city.toStdString()},
                {"streetAddress", u"Kade %1"_s.arg(l + 1).toStdString()}});
        }
        QString name = QString::fromUtf8(companyWords[i % 15]) + u' '
            + QString::fromUtf8(kinds[(i / 15) % 6]);
        if (count > 90)
            name += u" %1"_s.arg(i);
        relations << Relation::fromJson({{"_id", u"R%1"_s.arg(i).toStdString()},
            {"relatedCompany",
                {{"_id", u"C%1"_s.arg(i).toStdString()}, {"name", name.toStdString()},
                    {"locations", locations}}}});
    }
    return relations;
}

} // namespace bench
