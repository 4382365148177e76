#pragma once

#include "shared_texts_p.h"
#include "xlsx_workbook_p.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace xlsx_detail {

/// One row of a scanned chunk: its sheet row (see ScannedChunk::leadingRelative) and where its
/// cells end in ScannedChunk::cells.
struct ScannedRow
{
    int row;
    std::uint32_t cellEnd;
};

/// What one chunk of a sheet yields, in the sheet's order.
struct ScannedChunk
{
    enum class End : std::uint8_t {
        Rows, // the chunk's rows, and the sheet goes on after them
        SheetDataEnded, // the sheet's cell table ended inside the chunk
        Failed, // anything else: the read on one thread decides what it means
    };

    std::vector<XlsxCell> cells;
    std::vector<ScannedRow> rows;
    // The first rows of a chunk that name their number neither themselves nor through a cell
    // follow the row before them, which only the chunk before knows: those rows hold 0, 1, ...
    // and are the previous chunk's last row + 1, + 2, ...
    int leadingRelative = 0;
    qint64 textBytes = 0;
    End end = End::Failed;

    [[nodiscard]] qint64 heldBytes() const
    {
        return textBytes + qint64(cells.capacity()) * qint64(sizeof(XlsxCell))
            + qint64(rows.capacity()) * qint64(sizeof(ScannedRow));
    }
};

/// Scans chunks of one sheet on one thread, keeping its caches of recent texts from chunk to
/// chunk. A chunk is a document of its own: the sheet's start up to and with its sheetData tag,
/// whole rows, and then the end tags of sheetData and the root from `contentEnd` on (none in
/// the sheet's last chunk, which ends as the sheet does). `heldElsewhere` is what the read
/// holds outside the chunk, for the memory bound; `stop` ends the scan as soon as it is set.
class ChunkScanner
{
public:
    ChunkScanner(const XlsxWorkbook::Data &data, int sheetIndex, SharedSheetTexts &shared,
        const std::atomic<qint64> &heldElsewhere, const std::atomic_bool &stop);
    ~ChunkScanner();
    ChunkScanner(const ChunkScanner &) = delete;
    ChunkScanner &operator=(const ChunkScanner &) = delete;

    void scan(const char *xml, std::size_t size, std::size_t contentEnd, ScannedChunk &out);

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace xlsx_detail
