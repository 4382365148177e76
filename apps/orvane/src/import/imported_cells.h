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

    /// The data cells of one row, for looking several columns up with one row lookup.
    class Row
    {
    public:
        /// The first cell of the row whose column index is `column`; the placeholder when the
        /// row has none.
        [[nodiscard]] const ImportedValue &cellAt(int column) const;
        /// cellAt(column), but the placeholder when the row's sheet does not have `header` at
        /// that column (see ImportedCells::holdsHeader).
        [[nodiscard]] const ImportedValue &cellUnder(int column, const QString &header) const;
        /// The row's sheet holds `header` at `column` (see ImportedCells::holdsHeader).
        [[nodiscard]] bool holdsHeader(int column, const QString &header) const;
        /// The number of the row's cells.
        [[nodiscard]] std::size_t size() const { return _count; }
        /// The position in values() of the row's cell `i`, in order.
        [[nodiscard]] Position positionAt(std::size_t i) const
        {
            return _positions ? _positions[i] : Position(_first + Position(i));
        }

    private:
        friend class ImportedCells;
        Row() = default;
        const ImportedValues *_values = nullptr;
        const ImportedCells *_cells = nullptr;
        int _sheet = 0;
        // The row's positions, or none when its cells stand one after the other from _first.
        const Position *_positions = nullptr;
        Position _first = 0;
        std::size_t _count = 0;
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
    /// The data cells of one row, in order (none for a row the read does not have).
    [[nodiscard]] Row cellsOfRow(RowKey row) const;
    [[nodiscard]] Row row(RowKey row) const { return cellsOfRow(row); }
    /// The first cell of the row whose column index is `column`; the placeholder when the row
    /// has none.
    [[nodiscard]] const ImportedValue &cellAt(RowKey row, int column) const;
    /// The number of distinct data rows (of all sheets).
    [[nodiscard]] qsizetype rowCount() const { return _rowCount; }

    /// Whether the cells of `sheet` at `column` belong to the column headed `header`: the
    /// sheet's header row holds that text at that column. A workbook's sheets may have other
    /// layouts (a sheet of drivers beside the deliveries), so a column index alone would mix
    /// their cells into a field. Cells read without any header row (none in values()) all
    /// belong, as do all cells for an empty `header` (no column chosen).
    [[nodiscard]] bool holdsHeader(int sheet, int column, const QString &header) const;
    /// The number of distinct data rows of the sheets that hold `header` at `column`.
    [[nodiscard]] qsizetype rowCountUnder(int column, const QString &header) const;

private:
    ImportedValues _values;
    // The data cells' positions grouped by column: one array cut into groups, group g being
    // positions [offsets[g], offsets[g + 1]). One array instead of a vector per column.
    QHash<int, qint32> _columnGroups; // column index → group
    std::vector<qint32> _columnOffsets;
    std::vector<Position> _columnPositions;
    // Rows, numbered in first-met order. The reader gives a row's cells one after the other,
    // so a row is its first position and its count; only when some row's cells are apart are
    // the positions kept, grouped by row as the columns are.
    void useDenseRowNumbers();
    [[nodiscard]] qint32 rowNumberOf(RowKey row) const;
    qsizetype _rowCount = 0;
    // Row → number: per sheet, a table by row index when the rows are dense (as a sheet's are),
    // else a hash.
    std::vector<std::vector<qint32>> _rowNumbersBySheet;
    QHash<RowKey, qint32> _rowNumbers;
    std::vector<Position> _rowFirst;
    std::vector<qint32> _rowOffsets;
    std::vector<Position> _rowPositions;
    // Each sheet's header row, by column; only kept when values() holds header cells.
    bool _hasHeaders = false;
    std::vector<std::vector<QString>> _headersBySheet;
    std::vector<qsizetype> _rowCountBySheet;
};

using ImportedCellsPointer = std::shared_ptr<const ImportedCells>;
