#pragma once

#include <qor_transaction_relations/relations_model.h>

#include <qor_entities/company.h>
#include <qor_entities/json.h>
#include <qor_entities/location.h>

#include <qor_test_support/sleep.h>

#include <QCoro/QCoroTask>

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

namespace relations_test {

using namespace Qt::StringLiterals;
using qor_transaction_relations::RelationsModel;

struct LocationSpec
{
    QString id;
    QString name;
};

/// A relation the server knows, with a company of that name and those locations.
inline Relation knownRelation(const QString &id, const QString &companyName,
    const QList<LocationSpec> &locations, const QString &companyId = {})
{
    Json list = Json::array();
    for (const LocationSpec &location : locations)
        list.push_back({{"_id", location.id.toStdString()}, {"name", location.name.toStdString()},
            {"city", "Utrecht"}});
    const QString company = companyId.isEmpty() ? u"C-"_s + id : companyId;
    return Relation::fromJson({{"_id", id.toStdString()},
        {"relatedCompany",
            {{"_id", company.toStdString()}, {"name", companyName.toStdString()},
                {"locations", list}}}});
}

/// Three companies out of order by name: beta at the Yard, Alpha at North and the Dock, Gamma
/// at the Quay.
inline QList<Relation> threeCompanies()
{
    return {knownRelation(u"R1"_s, u"beta"_s, {{u"L1"_s, u"Yard"_s}}),
        knownRelation(u"R2"_s, u"Alpha"_s, {{u"L2"_s, u"North"_s}, {u"L3"_s, u"Dock"_s}}),
        knownRelation(u"R3"_s, u"Gamma"_s, {{u"L4"_s, u"Quay"_s}})};
}

/// The texts that `values` show, in their order.
inline QStringList names(const QList<DataValue> &values)
{
    QStringList result;
    for (const DataValue &value : values)
        result << value.displayValue();
    return result;
}

inline BaseAddress addressOf(const Relation &relation, int location = 0)
{
    return BaseAddress(relation.company(), relation.company().locations().at(location));
}

/// The host of one chooser: relations in memory, every callback counted. Its store keeps a
/// relation as it is unless `serverIds` is set: then a relation made here comes back under an
/// id of the server's (as the application's store does), after `storeDelayMs`.
struct Host
{
    QList<Relation> relations;
    int changes = 0;
    int removes = 0;
    int alternativeRemoves = 0;
    QList<BaseAddress> addresses;
    QList<BaseAddress> alternativeAddresses;
    QList<Relation> stored;
    bool serverIds = false;
    int storeDelayMs = 0;
    int nextServerId = 1;

    QList<Relation> get(bool all) const
    {
        QList<Relation> result;
        for (const Relation &relation : relations) {
            if (all || !relation.isLocal())
                result << relation;
        }
        return result;
    }

    void keep(const Relation &relation)
    {
        for (Relation &existing : relations) {
            if (existing.id() == relation.id()) {
                existing = relation;
                return;
            }
        }
        relations << relation;
    }

    Relation asServerKnows(const Relation &relation)
    {
        if (!relation.isLocal())
            return relation;
        const QString id = u"S%1"_s.arg(nextServerId++);
        QList<LocationSpec> locations;
        for (const Location &location : relation.company().locations())
            locations << LocationSpec {u"L-"_s + id, location.name()};
        return knownRelation(id, relation.company().name(), locations);
    }

    static QCoro::Task<> store(Host *host, Relation relation)
    {
        host->stored << relation;
        if (host->storeDelayMs > 0)
            co_await testing_support::sleepFor(std::chrono::milliseconds(host->storeDelayMs));
        host->keep(host->serverIds ? host->asServerKnows(relation) : relation);
    }

    std::unique_ptr<RelationsModel> makeModel()
    {
        return std::make_unique<RelationsModel>(RelationsModel::Host {
            .getRelations = [this](bool all) { return get(all); },
            .persistRelation = [this](Relation relation) { return store(this, relation); },
            .onChange = [this] { ++changes; },
            .onRemove = [this] { ++removes; },
            .onRemoveAlternative = [this] { ++alternativeRemoves; },
            .onAddressChange = [this](const BaseAddress &address) { addresses << address; },
            .onAlternativeAddressChange
            = [this](const BaseAddress &address) { alternativeAddresses << address; },
        });
    }
};

} // namespace relations_test
