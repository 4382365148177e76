/*
 * Splits a number of items into rows, each with its first index, its item count and the empty
 * columns left as spacer.
 */
#include <qor_editors/field_rows.h>

#include <algorithm>

namespace qor_editors {

QList<FieldRow> packFieldRows(qsizetype itemCount, int columnCount, bool withSpacers)
{
    // At least one column, or the loop would never advance.
    const int columns = std::max(columnCount, 1);
    QList<FieldRow> rows;
    for (qsizetype first = 0; first < itemCount; first += columns) {
        const qsizetype count = std::min<qsizetype>(columns, itemCount - first);
        // Seven items in three columns start rows at 0, 3 and 6; the last holds one item and a
        // spacer of 2.
        const int spacer = withSpacers ? columns - int(count) : 0;
        rows.append(FieldRow {first, count, spacer});
    }
    return rows;
}

} // namespace qor_editors
