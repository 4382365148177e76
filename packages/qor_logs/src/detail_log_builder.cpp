/*
 * Turns the updated, added and deleted parts of one history entry into a vertical stack of line
 * widgets. Updated values are walked twice, first for header lines and then for the rest, so the
 * header lines stand above the others; added and deleted values are walked once. addKeyLines picks
 * the kind of line by key, and add takes ownership of the line and records it, which keeps lines()
 * in the layout's order.
 */
#include <qor_entities/json.h>
#include <qor_logs/detail_log_builder.h>

#include <qor_logs/detail_log_company_event.h>
#include <qor_logs/detail_log_content.h>
#include <qor_logs/detail_log_header.h>
#include <qor_logs/detail_log_identifiers.h>
#include <qor_logs/detail_log_linked_data.h>
#include <qor_logs/detail_log_linked_event.h>
#include <qor_logs/detail_log_value_event.h>

#include <qor_entities/company.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/location.h>

#include <QVBoxLayout>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace qor_logs {

namespace {

/// A text value as the log shows it; a value of another kind in its JSON form.
QString textOf(const Json &value)
{
    // A string is taken raw because dump() would put it in quotes. Null becomes empty text rather
    // than the word null, and the number 7 becomes "7".
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    return QString::fromStdString(value.dump());
}

const Json &memberOf(const Json &value, const char *key)
{
    // A missing key, or a value that is no object, reads as null, which textOf then turns into
    // empty text. The static gives that reference a lasting target; a found member lies inside
    // value, which must outlive the result.
    static const Json none;
    if (!value.is_object())
        return none;
    const auto it = value.find(key);
    return it == value.end() ? none : *it;
}

} // namespace

bool DetailLogBuilder::isHeaderKey(const QString &key)
{
    static const std::array<QStringView, 9> keys {u"orderNumber", u"number", u"cmrbol", u"date",
        u"note", u"purchaseReference", u"transportNumber", u"transportStopNumber",
        u"transporterNote"};
    return std::find(keys.begin(), keys.end(), QStringView(key)) != keys.end();
}

DetailLogBuilder::DetailLogBuilder(
    const TransactionLog &entry, const LogTranslate &translate, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    const LogChanges &changes = entry.changes();
    const Json &updated = changes.updated();
    if (updated.is_object()) {
        for (auto it = updated.begin(); it != updated.end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            if (isHeaderKey(key))
                add(new DetailLogHeader(key, textOf(memberOf(it.value(), "new")),
                    textOf(memberOf(it.value(), "old")), translate));
        }
        // This pass meets the header keys again. For "note" with an old and a new text the value
        // is an object, so addKeyLines reaches no branch and adds no second line.
        for (auto it = updated.begin(); it != updated.end(); ++it)
            addKeyLines(it.key(), it.value(), false, true, translate);
    }
    const Json &added = changes.added();
    if (added.is_object()) {
        for (auto it = added.begin(); it != added.end(); ++it)
            addKeyLines(it.key(), it.value(), true, false, translate);
    }
    const Json &deleted = changes.deleted();
    if (deleted.is_object()) {
        // Both flags false is how addKeyLines is told of a deletion.
        for (auto it = deleted.begin(); it != deleted.end(); ++it)
            addKeyLines(it.key(), it.value(), false, false, translate);
    }
}

void DetailLogBuilder::add(QWidget *line)
{
    line->setParent(this);
    layout()->addWidget(line);
    _lines << line;
}

void DetailLogBuilder::addKeyLines(const std::string &key, const Json &value, bool added,
    bool updated, const LogTranslate &translate)
{
    const QString name = QString::fromStdString(key);
    // Iterating a JSON object would walk its member values, so anything but an array is replaced
    // by an empty one and its loop adds no lines.
    const auto entries = [&value]() -> const Json & {
        static const Json none = Json::array();
        return value.is_array() ? value : none;
    };
    if (key == "linkedShipments") {
        for (const Json &entry : entries())
            add(new DetailLogLinkedEvent(added, name, textOf(memberOf(entry, "qord")), translate));
    } else if (key == "cc") {
        for (const Json &entry : entries())
            add(new DetailLogCompanyEvent(added, name,
                Company::fromDynamic(memberOf(entry, "company")),
                Location::fromDynamic(memberOf(entry, "location")), translate));
    } else if (key == "content") {
        for (const Json &entry : entries()) {
            // An updated entry wraps its two states in "new" and "old"; an added or deleted one is
            // the content itself, so both lines are then read from the same entry.
            const ItemContents newLine
                = ItemContents::fromDynamic(updated ? memberOf(entry, "new") : entry);
            const ItemContents oldLine
                = ItemContents::fromDynamic(updated ? memberOf(entry, "old") : entry);
            add(new DetailLogContent(added, updated, newLine, oldLine, translate));
            const QStringList numbers = newLine.displayCodes();
            if (DetailLogIdentifiers::showsNumbers(updated, numbers))
                add(new DetailLogIdentifiers(updated, numbers, translate));
        }
    } else if (key == "transporter") {
        // Here the value is read as one object, not a list, so exactly one line is made.
        add(new DetailLogCompanyEvent(added, name, Company::fromDynamic(memberOf(value, "company")),
            Location::fromDynamic(memberOf(value, "location")), translate));
    } else if (key == "attachments") {
        for (const Json &entry : entries())
            add(new DetailLogLinkedData(added, name, textOf(memberOf(entry, "name")), translate));
    } else if (value.is_string() && !updated) {
        // An updated plain value is told by its header line, or not at all.
        add(new DetailLogValueEvent(added, updated, name, textOf(value), translate));
    }
}

} // namespace qor_logs
