/*
 * Turns an element of the editor model into a SummaryRow, the plain data that a summary widget
 * lays out. buildSummaryRow() picks the row's kind by element and fills in its texts, with helpers
 * for chips, address lines and missing values. Nothing is kept between calls, so a caller must
 * build the row again to see a change in the model.
 */
#include <qor_editors/summary_rows.h>

#include <qor_editors/notifier.h>

#include <qor_core_support/enum_names.h>
#include <qor_entities/base_address.h>
#include <qor_entities/item.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/location.h>

using namespace Qt::StringLiterals;

namespace qor_editors {

namespace {

// Only an empty text becomes a dash; one made of spaces stays as it is.
QString orDash(const QString &text)
{
    return text.isEmpty() ? u"-"_s : text;
}

// The field the row of an address element reads.
EditFields addressField(EditorElements element)
{
    switch (element) {
    case EditorElements::receiver:
        return EditFields::receiver;
    case EditorElements::sender:
        return EditFields::sender;
    // Of the elements buildSummaryRow() passes in, only transporter ends up here.
    default:
        return EditFields::relation;
    }
}

} // namespace

QString summaryChipText(const ItemContents &line)
{
    // Internal quantities are counted in. An item named Box with a quantity of 3 reads "Box (3)".
    return line.item().getName(u"en"_s) + u" ("_s
        + QString::number(line.getQuantity({.excludeInternal = false})) + u')';
}

// Parts are trimmed, and blank ones are dropped together with their separator. Street S, postcode
// P and city C give "S, P C"; without a street the result is "P C", with only a street it is "S",
// and with nothing filled in it is empty.
QString summaryAddressLine(const BaseAddress &address)
{
    const Location &location = address.location();
    const auto joined = [](const QStringList &texts, const QString &separator) {
        QStringList kept;
        for (const QString &text : texts) {
            if (!text.trimmed().isEmpty())
                kept.append(text.trimmed());
        }
        return kept.join(separator);
    };
    return joined(
        {location.streetAddress(), joined({location.postcode(), location.city()}, u" "_s)},
        u", "_s);
}

SummaryRow buildSummaryRow(const QorEditorModel &model, EditorElements element)
{
    SummaryRow row;
    row.title = enumName(element);
    switch (element) {
    case EditorElements::additionalFields:
    case EditorElements::cc:
        row.kind = SummaryRow::Kind::title;
        break;
    case EditorElements::content:
        row.kind = SummaryRow::Kind::chips;
        for (const ItemContents &line : model.buildContentList(element))
            row.chips.append(summaryChipText(line));
        break;
    case EditorElements::date:
        row.kind = SummaryRow::Kind::items;
        // The weight of 4 equals the two address items of 2 each, so the title gets the same share
        // in date and address rows.
        row.items = {{model.getFieldDateTime(element).toString(u"dd-MM-yyyy"_s), 4}};
        break;
    case EditorElements::receiver:
    case EditorElements::sender:
    case EditorElements::transporter: {
        row.kind = SummaryRow::Kind::items;
        // The shipment host holds addresses in these fields, other hosts a plain choice; a
        // choice record alone would leave the row blank for every shipment.
        const EditorValue value = model.getFieldValue(element, addressField(element));
        QString name;
        QString line;
        if (const auto *address = std::get_if<BaseAddress>(&value)) {
            name = address->companyLocationName();
            line = summaryAddressLine(*address);
        } else if (const auto *choice = std::get_if<DataValue>(&value)) {
            name = choice->displayValue();
        }
        // A plain choice has no address line, so its second item is a dash; a value of neither
        // type gives two dashes.
        row.items = {{orDash(name), 2}, {orDash(line), 2}};
        break;
    }
    // Other elements keep the row's default kind and get only a title text.
    default:
        break;
    }
    return row;
}

} // namespace qor_editors
