#pragma once

#include "xlsx_workbook_p.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace xlsx_detail {

class ZipPartReader;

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

/// Short texts the scanners of one sheet share, by their bytes: a text a scanner's own table of
/// recent texts lost or never had is looked up here before it is made, so that a value
/// repeating down the sheet is one text however many threads read it.
class SharedTexts
{
public:
    /// A table of `slots` texts, a power of two.
    explicit SharedTexts(std::size_t slots);
    ~SharedTexts();
    SharedTexts(const SharedTexts &) = delete;
    SharedTexts &operator=(const SharedTexts &) = delete;

    /// Gives the text known for `key` in `text`; false when there is none.
    [[nodiscard]] bool find(std::string_view key, QString *text);
    void remember(std::string_view key, const QString &text);

    struct Slot;

private:
    std::unique_ptr<Slot[]> _slots;
    std::unique_ptr<std::mutex[]> _locks;
    std::size_t _slotMask;
};

/// What the scanners of one sheet share: the numbers' texts by kind and stored text, and the
/// other texts by their bytes.
struct SharedSheetTexts
{
    /// Tables in proportion to a sheet of `sheetBytes`: a small sheet has few texts to share.
    explicit SharedSheetTexts(qint64 sheetBytes);

    SharedTexts numbers;
    SharedTexts texts;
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

/// Reads sheet `index` from `part` on the calling thread. Rows up to `skipThrough` are read and
/// checked as any other but not handed to the visitor (they were handed on already).
[[nodiscard]] std::optional<QString> readSheetSerially(const XlsxWorkbook::Data &data, int index,
    ZipPartReader &part, XlsxRowVisitor &visitor, int lastSheetRow, int skipThrough = -1);

/// Reads sheet `index` with several threads scanning its chunks (XlsxLimits::scanThreads),
/// when the sheet lends itself to it; nothing when it does not, and the caller reads it on one
/// thread. Whatever the chunks meet that is not plain rows (an error, a sheet cut where no row
/// begins) is read again on one thread from the sheet's start, so the answer is always that
/// read's.
[[nodiscard]] std::optional<std::optional<QString>> readSheetInChunks(
    const XlsxWorkbook::Data &data, int index, const ZipArchive &archive, zip_uint64_t part,
    XlsxRowVisitor &visitor);

/// The threads a read of one sheet scans with: XlsxLimits::scanThreads, or one fewer than the
/// cores this process may run on; 1 means the calling thread alone.
[[nodiscard]] int scanThreadsFor(const XlsxLimits &limits);

} // namespace xlsx_detail
