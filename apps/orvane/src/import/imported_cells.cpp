/*
 * Indexes the cells of one read by column and by row, so that lookups need no scan of the whole
 * list. build() makes a counting pass and a placing pass over the cells, then tries to swap the
 * row hash for per-sheet tables. Lookups turn a column index or row key into a small number, and
 * that number into a slice of positions in the cell list. Headers are kept apart by sheet and
 * decide whether a sheet's cells count for a named column.
 */
#include "import/imported_cells.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// Cells that fail this test stay in values() but enter neither index. Both passes of build() must
// apply the same test, or the second would place more positions than the first counted.
bool isDataCell(const ImportedValue &cell)
{
    return !cell.isHeader() && cell.rowIndex() >= 0;
}

// `number` must be a group that exists: offsets hold one entry more than there are groups, so
// reading number + 1 is valid for the last group too.
std::span<const ImportedCells::Position> group(const std::vector<qint32> &offsets,
    const std::vector<ImportedCells::Position> &positions, qint32 number)
{
    const auto begin = std::size_t(offsets[std::size_t(number)]);
    const auto end = std::size_t(offsets[std::size_t(number) + 1]);
    return std::span<const ImportedCells::Position>(positions).subspan(begin, end - begin);
}

} // namespace

std::shared_ptr<const ImportedCells> ImportedCells::build(ImportedValues values)
{
    // Checked before any work, because positions, offsets and group sizes are all 32-bit and none
    // can exceed the number of cells.
    if (values.size() > qsizetype(std::numeric_limits<Position>::max()))
        throw std::length_error("ImportedCells::build: too many cells");
    auto cells = std::make_shared<ImportedCells>();
    cells->_values = std::move(values);
    const ImportedValues &all = cells->_values;

    // The reader gives a row's cells one after the other, so the last row looked up is
    // remembered: most cells then cost no row lookup at all.
    RowKey lastRow = -1;
    qint32 lastRowNumber = -1;
    const auto rowNumberOf = [&cells, &lastRow, &lastRowNumber](RowKey row) {
        if (row != lastRow || lastRowNumber < 0) {
            const auto found = cells->_rowNumbers.constFind(row);
            // The new number is the hash's size before the insertion, so rows are numbered 0, 1, 2
            // in first-met order.
            lastRowNumber = found == cells->_rowNumbers.cend()
                ? cells->_rowNumbers.insert(row, qint32(cells->_rowNumbers.size())).value()
                : *found;
            lastRow = row;
        }
        return lastRowNumber;
    };
    const auto columnGroupOf = [&cells](int column) {
        const auto found = cells->_columnGroups.constFind(column);
        if (found != cells->_columnGroups.cend())
            return *found;
        return cells->_columnGroups.insert(column, qint32(cells->_columnGroups.size())).value();
    };

    // First the size of every group, then every position in its place: values() order is kept
    // inside each group.
    std::vector<qint32> columnSizes;
    std::vector<qint32> rowSizes;
    qsizetype dataCells = 0;
    bool rowsInOnePiece = true;
    qint32 previousRow = -1;
    qsizetype previousPosition = -1;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const ImportedValue &cell = all.at(i);
        const auto sheet = std::size_t(cell.sheetIndex());
        if (cell.isHeader()) {
            cells->_hasHeaders = true;
            if (sheet >= cells->_headersBySheet.size())
                cells->_headersBySheet.resize(sheet + 1);
            std::vector<QString> &headers = cells->_headersBySheet[sheet];
            const auto column = std::size_t(std::max(cell.columnIndex(), 0));
            if (column >= headers.size())
                headers.resize(column + 1);
            // If a sheet has several header cells for one column, the last one read wins.
            headers[column] = cell.value();
            continue;
        }
        if (!isDataCell(cell))
            continue;
        ++dataCells;
        const auto column = std::size_t(columnGroupOf(cell.columnIndex()));
        // Numbers are handed out without gaps, so a number equal to the size means a group met for
        // the first time, and one push_back makes room for it. Rows rely on the same below, which
        // also keeps _rowFirst indexed by row number.
        if (column == columnSizes.size())
            columnSizes.push_back(0);
        ++columnSizes[column];
        const qint32 row = rowNumberOf(rowKeyOf(cell));
        if (std::size_t(row) == rowSizes.size()) {
            rowSizes.push_back(0);
            cells->_rowFirst.push_back(Position(i));
            if (sheet >= cells->_rowCountBySheet.size())
                cells->_rowCountBySheet.resize(sheet + 1, 0);
            ++cells->_rowCountBySheet[sheet];
        } else if (row != previousRow || i != previousPosition + 1) {
            rowsInOnePiece = false;
        }
        ++rowSizes[std::size_t(row)];
        previousRow = row;
        previousPosition = i;
    }
    // Running sums: sizes 3, 1, 2 give offsets 0, 3, 4, 6, so group 1 is the single position at
    // index 3. No groups still give one offset, 0.
    const auto offsetsOf = [](const std::vector<qint32> &sizes) {
        std::vector<qint32> offsets(sizes.size() + 1, 0);
        for (std::size_t i = 0; i < sizes.size(); ++i)
            offsets[i + 1] = offsets[i] + sizes[i];
        return offsets;
    };
    cells->_columnOffsets = offsetsOf(columnSizes);
    cells->_rowOffsets = offsetsOf(rowSizes);
    // One write cursor per group, starting at the group's first slot; the final offset is only an
    // end and gets no cursor.
    std::vector<qint32> columnNext(cells->_columnOffsets.begin(), cells->_columnOffsets.end() - 1);
    std::vector<qint32> rowNext;
    columnSizes = {};
    rowSizes = {};
    cells->_columnPositions.resize(std::size_t(dataCells));
    if (!rowsInOnePiece) {
        // Exactly one of the two row forms stays filled when there are rows; cellsOfRow() tells
        // them apart by whether _rowPositions is empty.
        cells->_rowFirst = {};
        rowNext.assign(cells->_rowOffsets.begin(), cells->_rowOffsets.end() - 1);
        cells->_rowPositions.resize(std::size_t(dataCells));
    }
    for (qsizetype i = 0; i < all.size(); ++i) {
        const ImportedValue &cell = all.at(i);
        if (!isDataCell(cell))
            continue;
        const auto column = std::size_t(cells->_columnGroups.value(cell.columnIndex()));
        cells->_columnPositions[std::size_t(columnNext[column]++)] = Position(i);
        if (!rowsInOnePiece) {
            const auto row = std::size_t(rowNumberOf(rowKeyOf(cell)));
            cells->_rowPositions[std::size_t(rowNext[row]++)] = Position(i);
        }
    }
    // Both steps must come last and in this order: the count is taken from the hash, the table
    // size is judged by that count, and the placing pass above still looks rows up in the hash.
    cells->_rowCount = cells->_rowNumbers.size();
    cells->useDenseRowNumbers();
    return cells;
}

void ImportedCells::useDenseRowNumbers()
{
    // A table per sheet costs a number per row index up to the sheet's last row; it is taken
    // only when that is not much more than the rows there are.
    int lastSheet = -1;
    std::vector<qint64> lastRows;
    for (auto entry = _rowNumbers.cbegin(); entry != _rowNumbers.cend(); ++entry) {
        const int sheet = int(entry.key() >> 32);
        const qint64 row = qint64(quint32(entry.key()));
        // Returning here leaves the hash in use, and keeps an odd sheet number from sizing the
        // outer table.
        if (sheet < 0 || sheet > 0x7fff)
            return;
        if (sheet > lastSheet) {
            lastSheet = sheet;
            lastRows.resize(std::size_t(sheet) + 1, -1);
        }
        lastRows[std::size_t(sheet)] = std::max(lastRows[std::size_t(sheet)], row);
    }
    qint64 tableSize = qint64(lastRows.size());
    for (const qint64 last : lastRows)
        tableSize += last + 1;
    // For example, 10 rows in sheet 0 with the last at index 5000 would need 1 + 5001 = 5002
    // entries against a limit of 1044, so the hash stays.
    if (tableSize > 2 * qint64(_rowCount) + 1024)
        return;
    _rowNumbersBySheet.resize(lastRows.size());
    // -1 marks the row indexes that have no data, the same answer the hash lookup gives for an
    // unknown row.
    for (std::size_t sheet = 0; sheet < lastRows.size(); ++sheet)
        _rowNumbersBySheet[sheet].assign(std::size_t(lastRows[sheet] + 1), -1);
    for (auto entry = _rowNumbers.cbegin(); entry != _rowNumbers.cend(); ++entry) {
        const auto sheet = std::size_t(entry.key() >> 32);
        _rowNumbersBySheet[sheet][std::size_t(quint32(entry.key()))] = *entry;
    }
    _rowNumbers = {};
}

qint32 ImportedCells::rowNumberOf(RowKey row) const
{
    if (_rowNumbersBySheet.empty()) {
        const auto found = _rowNumbers.constFind(row);
        return found == _rowNumbers.cend() ? -1 : *found;
    }
    // The unsigned shift turns a negative sheet into a huge index, which the bounds check then
    // rejects. Key 4294967300 splits into sheet 1, row 4.
    const auto sheet = std::size_t(quint64(row) >> 32);
    const auto index = std::size_t(quint32(row));
    if (sheet >= _rowNumbersBySheet.size() || index >= _rowNumbersBySheet[sheet].size())
        return -1;
    return _rowNumbersBySheet[sheet][index];
}

std::shared_ptr<const ImportedCells> ImportedCells::empty()
{
    static const std::shared_ptr<const ImportedCells> none = std::make_shared<ImportedCells>();
    return none;
}

std::span<const ImportedCells::Position> ImportedCells::dataCellsOfColumn(int column) const
{
    const auto found = _columnGroups.constFind(column);
    // Also covers the empty object, whose offsets were never filled and must not be read.
    if (found == _columnGroups.cend())
        return {};
    return group(_columnOffsets, _columnPositions, *found);
}

bool ImportedCells::holdsHeader(int sheet, int column, const QString &header) const
{
    if (!_hasHeaders || header.isEmpty())
        return true;
    // Once any sheet has headers, a sheet without its own holds none of them, so its cells are
    // left out.
    if (sheet < 0 || std::size_t(sheet) >= _headersBySheet.size() || column < 0)
        return false;
    const std::vector<QString> &headers = _headersBySheet[std::size_t(sheet)];
    return std::size_t(column) < headers.size() && headers[std::size_t(column)] == header;
}

// With 10 rows in a sheet that has the header at this column and 4 in one that does not, the
// result is 10.
qsizetype ImportedCells::rowCountUnder(int column, const QString &header) const
{
    if (!_hasHeaders || header.isEmpty())
        return _rowCount;
    qsizetype count = 0;
    for (std::size_t sheet = 0; sheet < _rowCountBySheet.size(); ++sheet) {
        if (holdsHeader(int(sheet), column, header))
            count += _rowCountBySheet[sheet];
    }
    return count;
}

// The Row points into this object and must not outlive it. The sheet is set even for an unknown
// row, so header checks still work while the count stays 0.
ImportedCells::Row ImportedCells::cellsOfRow(RowKey row) const
{
    Row cellsOfRow;
    cellsOfRow._values = &_values;
    cellsOfRow._cells = this;
    cellsOfRow._sheet = int(quint64(row) >> 32);
    const qint32 found = rowNumberOf(row);
    if (found < 0)
        return cellsOfRow;
    const auto number = std::size_t(found);
    cellsOfRow._count = std::size_t(_rowOffsets[number + 1] - _rowOffsets[number]);
    if (_rowPositions.empty())
        cellsOfRow._first = _rowFirst[number];
    else
        cellsOfRow._positions = _rowPositions.data() + _rowOffsets[number];
    return cellsOfRow;
}

// Scans the row from its start, so the first of several cells in one column wins. A miss returns a
// shared static cell, whose reference stays valid.
const ImportedValue &ImportedCells::Row::cellAt(int column) const
{
    static const ImportedValue none;
    for (std::size_t i = 0; i < _count; ++i) {
        const ImportedValue &cell = _values->at(positionAt(i));
        if (cell.columnIndex() == column)
            return cell;
    }
    return none;
}

bool ImportedCells::Row::holdsHeader(int column, const QString &header) const
{
    return !_cells || _cells->holdsHeader(_sheet, column, header);
}

const ImportedValue &ImportedCells::Row::cellUnder(int column, const QString &header) const
{
    static const ImportedValue none;
    return holdsHeader(column, header) ? cellAt(column) : none;
}

const ImportedValue &ImportedCells::cellAt(RowKey row, int column) const
{
    return cellsOfRow(row).cellAt(column);
}
