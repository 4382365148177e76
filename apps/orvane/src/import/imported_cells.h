#pragma once

#include "reader/imported_value.h"

#include <QHash>
#include <QString>

#include <memory>
#include <span>
#include <vector>

/// The key of one data row of a workbook: its sheet and its row in that sheet. Rows restart in
/// every sheet, so the sheet is part of the key and row j of sheet 2 never merges with row j
/// of sheet 1. For the first sheet the key is the row index itself.
using RowKey = qint64;

[[nodiscard]] inline RowKey rowKeyOf(int sheet, int row)
{
    return (qint64(sheet) << 32) | qint64(quint32(row));
}
[[nodiscard]] inline RowKey rowKeyOf(const ImportedValue &cell)
{
    return rowKeyOf(cell.sheetIndex(), cell.rowIndex());
}

/// Every cell of one read of a source, indexed once by column and by row. Immutable and shared
/// by every controller and builder that reads the source, so a workbook of a million cells is
/// held and indexed once.
class ImportedCells
{
public:
    /// A position in values(). The reader bounds a workbook to far fewer cells than this holds.
    using Position = qint32;

    /// The cells of one row, for looking several columns up with one row lookup.
    class Row
    {
    public:
        /// The first cell of the row whose column index is `column`; the placeholder when the
        /// row has none.
        [[nodiscard]] const ImportedValue &cellAt(int column) const;
        /// The positions in values() of the row's cells, in order.
        [[nodiscard]] std::span<const Position> positions() const { return _positions; }

    private:
        friend class ImportedCells;
        Row(const ImportedValues *values, std::span<const Position> positions)
            : _values(values)
            , _positions(positions)
        {
        }
        const ImportedValues *_values;
        std::span<const Position> _positions;
    };

    /// Builds the index; a long list is worth building off the interface thread. Fails with
    /// std::length_error for more cells than a Position can name.
    [[nodiscard]] static std::shared_ptr<const ImportedCells> build(ImportedValues values);
    /// No cells. Every call gives the same object.
    [[nodiscard]] static std::shared_ptr<const ImportedCells> empty();

    /// Every cell, in the order the reader gave them.
    [[nodiscard]] const ImportedValues &values() const { return _values; }
    /// The positions in values() of the data cells (headers left out) whose column index is
    /// `column`, in order.
    [[nodiscard]] std::span<const Position> dataCellsOfColumn(int column) const;
    /// The positions in values() of the data cells of one row, in order.
    [[nodiscard]] std::span<const Position> cellsOfRow(RowKey row) const;
    /// The data cells of one row (none for a row the read does not have).
    [[nodiscard]] Row row(RowKey row) const { return Row(&_values, cellsOfRow(row)); }
    /// The first cell of the row whose column index is `column`; the placeholder when the row
    /// has none.
    [[nodiscard]] const ImportedValue &cellAt(RowKey row, int column) const;
    /// The number of distinct data rows (of all sheets).
    [[nodiscard]] qsizetype rowCount() const { return _rowNumbers.size(); }

private:
    ImportedValues _values;
    // Two groupings of the data cells' positions, each one array cut into groups: group g is
    // positions [offsets[g], offsets[g + 1]). One array per grouping instead of a vector per
    // column and per row keeps a large read's index at two positions per cell.
    QHash<int, qint32> _columnGroups; // column index → group
    std::vector<qint32> _columnOffsets;
    std::vector<Position> _columnPositions;
    QHash<RowKey, qint32> _rowNumbers; // row → group, numbered in first-met order
    std::vector<qint32> _rowOffsets;
    std::vector<Position> _rowPositions;
};

using ImportedCellsPointer = std::shared_ptr<const ImportedCells>;
