#include "import/imported_cells.h"

std::shared_ptr<const ImportedCells> ImportedCells::build(ImportedValues values)
{
    auto cells = std::make_shared<ImportedCells>();
    cells->_values = std::move(values);
    const ImportedValues &all = cells->_values;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const ImportedValue &cell = all.at(i);
        if (cell.isHeader() || cell.rowIndex() < 0)
            continue;
        cells->_columns[cell.columnIndex()].push_back(i);
        cells->_rows[rowKeyOf(cell)].push_back(i);
    }
    return cells;
}

std::shared_ptr<const ImportedCells> ImportedCells::empty()
{
    static const std::shared_ptr<const ImportedCells> none = std::make_shared<ImportedCells>();
    return none;
}

std::span<const qsizetype> ImportedCells::dataCellsOfColumn(int column) const
{
    const auto found = _columns.constFind(column);
    if (found == _columns.cend())
        return {};
    return {found->data(), found->size()};
}

std::span<const qsizetype> ImportedCells::cellsOfRow(RowKey row) const
{
    const auto found = _rows.constFind(row);
    if (found == _rows.cend())
        return {};
    return {found->data(), found->size()};
}

const ImportedValue &ImportedCells::cellAt(RowKey row, int column) const
{
    static const ImportedValue none;
    for (const qsizetype position : cellsOfRow(row)) {
        const ImportedValue &cell = _values.at(position);
        if (cell.columnIndex() == column)
            return cell;
    }
    return none;
}
