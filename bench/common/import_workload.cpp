/*
 * Generates a workbook and the in-memory records its texts refer to, both from plain counters, so
 * two runs produce the same texts. The name functions tie the halves together: rawEntityText puts
 * locationName and itemName into the sheet, and fillAppData stores records named by the same calls
 * with the same numbers, so a changed name pattern reaches both sides at once. writeWorkbook and
 * fillAppData share no changing state and can run in either order.
 */
#include "import_workload.h"

#include <qor_entities/item.h>
#include <qor_entities/json.h>
#include <qor_entities/relation.h>

#include <QFile>

#include <xlsxwriter.h>

#include <string>

using namespace Qt::StringLiterals;

namespace import_workload {

namespace {

const QStringList words = {u"north"_s, u"harbor"_s, u"green"_s, u"field"_s, u"depot"_s, u"river"_s,
    u"stone"_s, u"bridge"_s, u"mill"_s, u"park"_s, u"west"_s, u"east"_s, u"market"_s, u"dock"_s,
    u"hill"_s, u"lake"_s};
const QStringList statuses
    = {u"accepted"_s, u"created"_s, u"inTransit"_s, u"completed"_s, u"IN TRANSIT"_s};
const QStringList conditions = {u"whole"_s, u"damaged"_s, u"missing"_s};

// Wraps around the 16 words, so 18 gives "green"; n must not be negative, as the remainder could
// then be a negative index.
QString word(int n)
{
    return words.at(n % words.size());
}

} // namespace

const QStringList &header()
{
    // The positions are the column numbers that writeWorkbook uses as literals, so both have to
    // change together.
    static const QStringList columns
        = {u"Order"_s, u"Date"_s, u"From"_s, u"To"_s, u"Item"_s, u"Quantity"_s, u"Status"_s,
            u"Type"_s, u"Condition"_s, u"Balance"_s, u"Note"_s, u"Number"_s};
    return columns;
}

QString locationName(int n)
{
    return u"Depot "_s + word(n) + u' ' + word(n / 7) + u' ' + QString::number(n);
}

QString itemName(int n)
{
    return u"Article "_s + word(n / 3) + u' ' + QString::number(n);
}

QString rawEntityText(bool item, int n)
{
    // Spreads the n values over the records: 37 shares no factor with 10,000, so the first 10,000
    // values of n hit different targets. n = 7 gives target 259 and, as 7 % 5 is 2, the text
    // "ITM-259" for an item.
    const int target = (n * 37) % (item ? items : relations * locationsPerRelation);
    switch (n % 5) {
    case 0:
    case 1:
        return item ? itemName(target) : locationName(target);
    case 2:
        return (item ? u"ITM-"_s : u"LOC-"_s) + QString::number(target);
    case 3:
        return word(target) + u' ' + QString::number(target);
    default:
        return u"unknown partner "_s + QString::number(n);
    }
}

bool writeWorkbook(const QString &path, const QString &scratch, int rows)
{
    const QByteArray file = QFile::encodeName(path);
    QByteArray tmpdir = QFile::encodeName(scratch);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    lxw_workbook *workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Orders");
    const QStringList &columns = header();
    for (int c = 0; c < columns.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), columns.at(c).toUtf8().constData(), nullptr);
    const auto text = [sheet](int row, int column, const QString &value) {
        worksheet_write_string(
            sheet, lxw_row_t(row), lxw_col_t(column), value.toUtf8().constData(), nullptr);
    };
    // Constant memory mode flushes a row once a later one is begun, so rows must be written in
    // ascending order.
    for (int r = 0; r < rows; ++r) {
        const int row = r + 1;
        const int group = r % groups; // groups spread over the whole sheet
        text(row, 0, u"ORD-"_s + QString::number(100000 + group));
        text(row, 1, QString::asprintf("%02d-%02d-2024", 1 + r % 28, 1 + r % 12));
        // 2,000 and 700 are both multiples of 5, so From, To and Item of a row get the same kind
        // of text: r = 3 has a word and a number in all three.
        text(row, 2, rawEntityText(false, r % distinctValues));
        text(row, 3, rawEntityText(false, (r + 700) % distinctValues));
        text(row, 4, rawEntityText(true, r % distinctValues));
        worksheet_write_number(sheet, lxw_row_t(row), 5, double(1 + r % 40), nullptr);
        text(row, 6, statuses.at(r % statuses.size()));
        text(row, 7, r % 2 ? u"outboundShipment"_s : u"inboundShipment"_s);
        text(row, 8, conditions.at(r % conditions.size()));
        text(row, 9, r % 3 ? u"positive"_s : u"negative"_s);
        text(row, 10, u"Note "_s + QString::number(r % 500));
        text(row, 11, u"N-"_s + QString::number(r));
    }
    // Closing writes the file and frees the workbook, so the pointer is dead afterwards, whatever
    // the result.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

void fillAppData(BenchAppData &data)
{
    QList<Relation> related;
    // Runs on across relations instead of restarting, so relation 5 owns locations 20 to 23 and
    // the numbers cover all that rawEntityText can pick.
    int location = 0;
    for (int r = 0; r < relations; ++r) {
        Json locations = Json::array();
        for (int l = 0; l < locationsPerRelation; ++l, ++location) {
            locations.push_back({{"_id", "loc-" + std::to_string(location)},
                {"name", locationName(location).toStdString()},
                {"streetAddress", "Quay " + std::to_string(location % 300)}});
        }
        related.append(Relation::fromJson({{"_id", "rel-" + std::to_string(r)},
            {"relatedCompany",
                {{"_id", "cmp-" + std::to_string(r)},
                    {"name", "Company " + word(r).toStdString() + " " + std::to_string(r)},
                    {"locations", locations}}}}));
    }
    QList<Item> known;
    for (int i = 0; i < items; ++i) {
        known.append(Item::fromJson({{"_id", "itm-" + std::to_string(i)},
            {"name", itemName(i).toStdString()}, {"number", "N" + std::to_string(i)},
            {"coreItem",
                {{"_id", "ci-" + std::to_string(i)}, {"name", itemName(i).toStdString()}}}}));
    }
    data.setRelations(related);
    data.setItems(known);
}

} // namespace import_workload
