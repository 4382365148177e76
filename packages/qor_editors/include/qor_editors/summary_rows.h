#pragma once

#include <qor_constants/qor_constants.h>

#include <QList>
#include <QString>
#include <QStringList>

class BaseAddress;
class ItemContents;

namespace qor_editors {

class QorEditorModel;

/// What the summary shows for one element, read from the editor model. The view lays it out;
/// every rule of what goes into a row lives here.
struct SummaryRow
{
    enum class Kind {
        empty, ///< an element without a row of its own
        title, ///< the element's name alone
        chips, ///< the name and one chip per content line
        items, ///< the name and text items, each taking its weight of the row
    };
    struct Item
    {
        QString text;
        int flex = 1;
        friend bool operator==(const Item &, const Item &) = default;
    };

    Kind kind = Kind::empty;
    /// The element's enum name, untranslated.
    QString title;
    QStringList chips;
    QList<Item> items;

    static constexpr int titleFlex = 1;
    static constexpr int chipsFlex = 4;

    friend bool operator==(const SummaryRow &, const SummaryRow &) = default;
};

/// The row of `element`. Address rows read the field's value as the host holds it: a chosen
/// address shows its company and location name and its street and city; a plain choice shows
/// its display text. Empty texts show as "-".
[[nodiscard]] SummaryRow buildSummaryRow(const QorEditorModel &model, EditorElements element);

/// "Item name (units)" of a content line. Every unit counts, the placeholder units of a quantity
/// typed without codes as well as scanned codes, so the chip agrees with the line's quantity.
[[nodiscard]] QString summaryChipText(const ItemContents &line);

/// The second text of an address row: the location's street, postcode and city.
[[nodiscard]] QString summaryAddressLine(const BaseAddress &address);

} // namespace qor_editors
