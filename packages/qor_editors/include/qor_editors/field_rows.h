#pragma once

#include <QList>

namespace qor_editors {

/// One row of a field-group card: `count` items from position `first` of the shown items, then
/// a flexible gap `spacer` columns wide so that each item keeps the width of one column.
struct FieldRow
{
    qsizetype first = 0;
    qsizetype count = 0;
    int spacer = 0;

    friend bool operator==(const FieldRow &, const FieldRow &) = default;
};

/// Packs `itemCount` shown items into rows of `columnCount` (at least 1). With `withSpacers`
/// false a short last row gets no gap, so its items share the full width.
[[nodiscard]] QList<FieldRow> packFieldRows(
    qsizetype itemCount, int columnCount, bool withSpacers = true);

} // namespace qor_editors
