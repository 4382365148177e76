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
    /// Builds the index; a long list is worth building off the interface thread.
    [[nodiscard]] static std::shared_ptr<const ImportedCells> build(ImportedValues values);
    /// No cells. Every call gives the same object.
    [[nodiscard]] static std::shared_ptr<const ImportedCells> empty();

    /// Every cell, in the order the reader gave them.
    [[nodiscard]] const ImportedValues &values() const { return _values; }
    /// The positions in values() of the data cells (headers left out) whose column index is
    /// `column`, in order.
    [[nodiscard]] std::span<const qsizetype> dataCellsOfColumn(int column) const;
    /// The positions in values() of the data cells of one row, in order.
    [[nodiscard]] std::span<const qsizetype> cellsOfRow(RowKey row) const;
    /// The first cell of the row whose column index is `column`; the placeholder when the row
    /// has none.
    [[nodiscard]] const ImportedValue &cellAt(RowKey row, int column) const;
    /// The number of distinct data rows (of all sheets).
    [[nodiscard]] qsizetype rowCount() const { return _rows.size(); }

private:
    ImportedValues _values;
    // Column index → data cell positions; row → its cell positions.
    QHash<int, std::vector<qsizetype>> _columns;
    QHash<RowKey, std::vector<qsizetype>> _rows;
};

using ImportedCellsPointer = std::shared_ptr<const ImportedCells>;
