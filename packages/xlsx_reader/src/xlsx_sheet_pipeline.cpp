// A large sheet read by several threads: one inflates the part and cuts it where rows begin,
// several scan the chunks, and the calling thread hands their rows on in the sheet's order.
//
// A chunk is parsed as a document of its own: the sheet's start (up to and with its sheetData
// tag), the chunk's bytes, and the end tags of sheetData and the root. A cut that does not fall
// between two rows of the cell table (a "<row" inside a comment, a CDATA section or an element
// other than sheetData) leaves the chunk before it unbalanced, and expat refuses it. So every
// chunk that parses, after chunks that parsed, holds exactly the rows the read on one thread
// would give there. Anything else a chunk meets (an error, a row numbered out of order, a cut
// that never comes) stops the threads, and the sheet is read again on one thread from its start,
// handing on only the rows after those handed on already: the answer is that read's.

#include "chunk_scanner_p.h"
#include "xlsx_sheet_scan_p.h"
#include "xlsx_xml_p.h"
#include "xlsx_zip_p.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace xlsx_detail {

namespace {

// Beyond four, inflating and handing the rows on take as long as the scanning, and every
// scanner adds its buffers and tables to the read's memory.
constexpr int kMostScanThreads = 4;
// The sheet's start must be found in its first bytes; a sheet whose cell table begins later
// (megabytes of column settings) is read on one thread, since every chunk repeats the start.
constexpr std::size_t kMostStartBytes = 64 * 1024;
constexpr std::size_t kReadBytes = 64 * 1024;
// A chunk with no row beginning in this many bytes is no sheet of plain rows (one long token,
// rows written in another namespace prefix): the read on one thread judges it.
constexpr std::size_t kMostChunkBytes = std::size_t(16) << 20;

// What every chunk begins and ends with.
struct SheetFrame
{
    std::string start; // the part's bytes up to and with the sheetData tag
    std::string end; // the end tags of sheetData and the root
    std::string rowTag; // "<row" with sheetData's prefix, as rows begin
};

// Finds the sheet's cell table as the sheet reader does: the first sheetData at depth 2, in the
// root's namespace.
class StartFinder
{
public:
    explicit StartFinder(XmlStream &stream)
        : _stream(stream)
    { }

    void start(const char *name, const char **)
    {
        const int depth = _stream.depth();
        if (depth == 1) {
            _namespace = splitName(name).ns;
            rootOffset = _stream.eventOffset();
            return;
        }
        if (depth != 2)
            return;
        const XmlName split = splitName(name);
        if (split.ns == _namespace && split.is("sheetData")) {
            found = true;
            offset = _stream.eventOffset();
            length = _stream.eventLength();
            _stream.finishEarly();
        }
    }
    void end() { }
    void text(const char *, int) { }

    bool found = false;
    qint64 rootOffset = -1;
    qint64 offset = -1;
    int length = 0;

private:
    XmlStream &_stream;
    std::string _namespace;
};

// The element name of the tag at `at` ("<x:sheetData ...").
std::string tagName(const char *bytes, std::size_t size, std::size_t at)
{
    std::string name;
    for (std::size_t i = at + 1; i < size && !std::strchr(" \t\r\n/>", bytes[i]); ++i)
        name.push_back(bytes[i]);
    return name;
}

std::optional<SheetFrame> findFrame(const std::vector<char> &bytes)
{
    const std::size_t size = bytes.size();
    // Only bytes that spell tags in ASCII can be cut by searching for them.
    if (size >= 2
        && ((bytes[0] == '\xfe' && bytes[1] == '\xff')
            || (bytes[0] == '\xff' && bytes[1] == '\xfe')))
        return std::nullopt;
    XmlStream stream(u"sheet"_s);
    StartFinder finder(stream);
    stream.setHandler(&finder);
    if (stream.parseBuffer(bytes.data(), size, false) != XmlStream::BufferEnd::Complete
        || !finder.found || finder.rootOffset < 0)
        return std::nullopt;
    const std::size_t tagEnd = std::size_t(finder.offset) + std::size_t(finder.length);
    if (tagEnd > size || tagEnd < 2 || bytes[tagEnd - 1] != '>' || bytes[tagEnd - 2] == '/')
        return std::nullopt; // an empty cell table has nothing to share out
    if (std::memchr(bytes.data(), 0, tagEnd))
        return std::nullopt;
    const std::string root = tagName(bytes.data(), size, std::size_t(finder.rootOffset));
    const std::string table = tagName(bytes.data(), size, std::size_t(finder.offset));
    const std::size_t colon = table.find(':');
    SheetFrame frame;
    frame.start.assign(bytes.data(), tagEnd);
    frame.end.append("</").append(table).append("></").append(root).append(">");
    frame.rowTag.append("<");
    if (colon != std::string::npos)
        frame.rowTag.append(table, 0, colon + 1);
    frame.rowTag.append("row");
    return frame;
}

// Where a row begins at or after `from`, or npos.
std::size_t findRowStart(
    const char *bytes, std::size_t size, std::size_t from, const std::string &rowTag)
{
    const std::size_t tag = rowTag.size();
    while (from + tag < size) {
        const void *found = std::memchr(bytes + from, '<', size - from - tag);
        if (!found)
            return std::string::npos;
        const std::size_t at = std::size_t(static_cast<const char *>(found) - bytes);
        if (std::memcmp(bytes + at, rowTag.data(), tag) == 0
            && std::strchr(" \t\r\n>/", bytes[at + tag]) && bytes[at + tag] != '\0')
            return at;
        from = at + 1;
    }
    return std::string::npos;
}

// A chunk's own buffer: the frame's start, the chunk's bytes, and (but in the last chunk) the
// frame's end.
class ChunkBuffer
{
public:
    void reserve(std::size_t capacity)
    {
        if (capacity <= _capacity)
            return;
        // Grown by half at least, so a chunk that must grow far (a long comment or tag) is
        // copied a few times, not once per read.
        capacity = std::max(capacity, _capacity + _capacity / 2);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (_size > 0)
            std::memcpy(grown.get(), _bytes.get(), _size);
        _bytes = std::move(grown);
        _capacity = capacity;
    }
    void append(const char *bytes, std::size_t count)
    {
        if (count == 0)
            return;
        reserve(_size + count);
        std::memcpy(_bytes.get() + _size, bytes, count);
        _size += count;
    }
    char *end() { return _bytes.get() + _size; }
    void grow(std::size_t count) { _size += count; }
    void shrink(std::size_t size) { _size = size; }
    void release()
    {
        _bytes.reset();
        _size = _capacity = 0;
    }
    [[nodiscard]] const char *data() const { return _bytes.get(); }
    [[nodiscard]] std::size_t size() const { return _size; }
    [[nodiscard]] std::size_t capacity() const { return _capacity; }

private:
    std::unique_ptr<char[]> _bytes;
    std::size_t _size = 0;
    std::size_t _capacity = 0;
};

struct Chunk
{
    ChunkBuffer xml;
    std::size_t contentEnd = 0;
    ScannedChunk rows;
    bool scanned = false;
    qint64 counted = 0; // what the chunk adds to ChunkedRead::_inFlight
};

class ChunkedRead
{
public:
    ChunkedRead(const XlsxWorkbook::Data &data, int index, const ZipArchive &archive,
        zip_uint64_t part, qint64 declaredBytes, XlsxRowVisitor &visitor, int threads)
        : _data(data)
        , _index(index)
        , _archive(archive)
        , _part(part)
        , _visitor(visitor)
        , _threads(threads)
        , _chunkBytes(std::size_t(
              std::clamp<qint64>(data.limits.scanChunkBytes, 1, qint64(kMostChunkBytes / 2))))
        , _reader(archive, part, data.sheets[std::size_t(index)].part, data.inflateBudget())
        , _shared(declaredBytes)
    { }

    ~ChunkedRead() { stopThreads(); }

    std::optional<std::optional<QString>> run()
    {
        if (!readStart())
            return std::nullopt;
        publishHeld();
        try {
            _producer = std::thread([this] { produce(); });
            _scanners.reserve(std::size_t(_threads));
            for (int i = 0; i < _threads; ++i)
                _scanners.emplace_back([this] { scanChunks(); });
        } catch (const std::system_error &) {
            // No thread to be had: nothing has been handed on, so the sheet is read on the
            // calling thread from its start.
            stopThreads();
            _data.bytesRead.fetch_sub(_reader.counted(), std::memory_order_relaxed);
            return std::nullopt;
        }
        return join();
    }

private:
    // Reads the sheet's first bytes and finds its frame; false when the sheet is not to be cut
    // (nothing has been handed on, and the count of inflated bytes is given back).
    bool readStart()
    {
        std::vector<char> bytes(kMostStartBytes);
        std::size_t size = 0;
        QString error;
        while (size < bytes.size()) {
            const qint64 count
                = _reader.read(bytes.data() + size, qint64(bytes.size() - size), &error);
            if (count <= 0) {
                _atEnd = count == 0;
                break;
            }
            size += std::size_t(count);
        }
        bytes.resize(size);
        std::optional<SheetFrame> frame = _atEnd || size == bytes.capacity()
            ? findFrame(bytes)
            : std::nullopt; // a read error: the read on one thread reports it
        if (!frame) {
            _data.bytesRead.fetch_sub(_reader.counted(), std::memory_order_relaxed);
            return false;
        }
        _frame = std::move(*frame);
        _first.xml.append(_frame.start.data(), _frame.start.size());
        _first.xml.append(bytes.data() + _frame.start.size(), size - _frame.start.size());
        return true;
    }

    // --- the inflating thread ---

    void produce()
    {
        try {
            cutChunks();
        } catch (...) {
            finishProducing(false);
        }
    }

    void cutChunks()
    {
        auto chunk = std::make_unique<Chunk>();
        chunk->xml = std::move(_first.xml);
        const std::size_t contentStart = _frame.start.size();
        std::size_t searchFrom = contentStart + _chunkBytes;
        QString error;
        for (;;) {
            if (stopping())
                return finishProducing(false);
            // A chunk ends where the first row past its size begins, once the bytes held
            // show one.
            if (chunk->xml.size() >= searchFrom + _frame.rowTag.size() + 1) {
                const std::size_t cut
                    = findRowStart(chunk->xml.data(), chunk->xml.size(), searchFrom, _frame.rowTag);
                if (cut != std::string::npos) {
                    auto next = std::make_unique<Chunk>();
                    next->xml.reserve(
                        contentStart + _chunkBytes + 2 * kReadBytes + _frame.end.size());
                    next->xml.append(_frame.start.data(), _frame.start.size());
                    next->xml.append(chunk->xml.data() + cut, chunk->xml.size() - cut);
                    chunk->xml.shrink(cut);
                    chunk->contentEnd = cut;
                    chunk->xml.append(_frame.end.data(), _frame.end.size());
                    if (!hand(std::move(chunk)))
                        return finishProducing(false);
                    chunk = std::move(next);
                    searchFrom = contentStart + _chunkBytes;
                    continue;
                }
                if (chunk->xml.size() - contentStart > kMostChunkBytes)
                    return finishProducing(false);
                searchFrom = chunk->xml.size() - _frame.rowTag.size();
            }
            if (_atEnd)
                break;
            chunk->xml.reserve(chunk->xml.size() + kReadBytes + _frame.end.size());
            // The chunks count toward the read's memory as the parser's buffer does on one
            // thread: a read they would take past it is left to that read.
            if (_heldElsewhere.load(std::memory_order_relaxed)
                    + _inFlight.load(std::memory_order_relaxed) + qint64(chunk->xml.capacity())
                > _data.heldBound())
                return finishProducing(false);
            const qint64 count = _reader.read(chunk->xml.end(), qint64(kReadBytes), &error);
            if (count < 0) {
                _readFailed = true;
                return finishProducing(false);
            }
            if (count == 0)
                _atEnd = true;
            chunk->xml.grow(std::size_t(count));
        }
        chunk->contentEnd = chunk->xml.size();
        if (!hand(std::move(chunk)))
            return finishProducing(false);
        finishProducing(true);
    }

    // Queues a chunk for the scanners once there is room; false when the read stops first, or
    // the cell table has ended in a chunk before (then finishProducing() reads the rest).
    bool hand(std::unique_ptr<Chunk> chunk)
    {
        chunk->counted = qint64(chunk->xml.capacity());
        std::unique_lock lock(_mutex);
        _room.wait(lock,
            [this] { return _stop || _sheetEnded || _chunks.size() <= std::size_t(_threads); });
        if (_stop || _sheetEnded)
            return false;
        _inFlight.fetch_add(chunk->counted, std::memory_order_relaxed);
        _chunks.push_back(std::move(chunk));
        ++_produced;
        lock.unlock();
        _work.notify_one();
        return true;
    }

    // Ends the producing: after the last chunk (`whole`), or where the sheet cannot be cut or
    // read on. Once the joining thread knows the cell table has ended, the rest of the part is
    // still inflated, unparsed, so that its checksum is verified as a read on one thread does.
    void finishProducing(bool whole)
    {
        std::unique_lock lock(_mutex);
        // A chunk not handed on because the cell table ended before it is no failure.
        whole = whole || (_sheetEnded && !_readFailed);
        _producerDone = true;
        _producerWhole = whole;
        lock.unlock();
        _work.notify_all();
        _scanned.notify_all();
        if (!whole)
            return;
        lock.lock();
        _room.wait(lock, [this] { return _stop || _sheetEnded; });
        if (_stop)
            return;
        lock.unlock();
        char scratch[16 * 1024];
        QString error;
        qint64 count = 1;
        while (count > 0 && !stopping())
            count = _reader.read(scratch, sizeof scratch, &error);
        lock.lock();
        _restRead = true;
        _restIntact = count == 0;
        lock.unlock();
        _scanned.notify_all();
    }

    // --- the scanning threads ---

    void scanChunks()
    {
        ChunkScanner scanner(_data, _index, _shared, _heldElsewhere, _stopFlag);
        for (;;) {
            std::unique_lock lock(_mutex);
            _work.wait(lock, [this] { return _stop || _nextToScan < _produced || _producerDone; });
            if (_stop || _nextToScan >= _produced)
                return;
            Chunk &chunk = *_chunks[_nextToScan - _joined];
            ++_nextToScan;
            lock.unlock();

            try {
                scanner.scan(chunk.xml.data(), chunk.xml.size(), chunk.contentEnd, chunk.rows);
            } catch (...) {
                chunk.rows.end = ScannedChunk::End::Failed;
            }
            const qint64 rowsHeld = chunk.rows.heldBytes();
            _inFlight.fetch_add(rowsHeld - chunk.counted, std::memory_order_relaxed);
            chunk.counted = rowsHeld;
            chunk.xml.release();

            lock.lock();
            chunk.scanned = true;
            lock.unlock();
            _scanned.notify_all();
        }
    }

    // --- the calling thread ---

    std::optional<QString> join()
    {
        std::vector<XlsxCell> row;
        for (;;) {
            std::unique_ptr<Chunk> chunk;
            {
                std::unique_lock lock(_mutex);
                _scanned.wait(lock, [this] {
                    return (!_chunks.empty() && _joined < _nextToScan && _chunks.front()->scanned)
                        || (_producerDone && _joined == _produced);
                });
                if (!_chunks.empty() && _chunks.front()->scanned) {
                    chunk = std::move(_chunks.front());
                    _chunks.pop_front();
                    ++_joined;
                }
            }
            if (!chunk)
                return readAgain(); // the producing stopped where the sheet could not be cut
            _room.notify_all();
            _inFlight.fetch_sub(chunk->counted, std::memory_order_relaxed);
            if (_visitor.cancelled())
                return cancel();
            const ScannedChunk::End end = chunk->rows.end;
            if (end == ScannedChunk::End::Failed || !handOn(chunk->rows, row))
                return readAgain();
            chunk.reset();
            publishHeld();
            if (end == ScannedChunk::End::SheetDataEnded)
                return finish();
        }
    }

    // Hands the chunk's rows to the visitor with the checks a read on one thread makes between
    // rows; false where one fails (and that read must say how).
    bool handOn(ScannedChunk &rows, std::vector<XlsxCell> &row)
    {
        const XlsxLimits &limits = _data.limits;
        std::uint32_t begin = 0;
        for (std::size_t i = 0; i < rows.rows.size(); ++i) {
            const ScannedRow &entry = rows.rows[i];
            const int sheetRow = int(i) < rows.leadingRelative ? _lastRow + 1 : entry.row;
            if (sheetRow <= _lastRow || sheetRow >= limits.maxRows)
                return false;
            const qint64 count = qint64(entry.cellEnd - begin);
            if (_data.cellsRead.fetch_add(count, std::memory_order_relaxed) + count
                > limits.maxCells) {
                _data.cellsRead.fetch_sub(count, std::memory_order_relaxed);
                return false;
            }
            _cellsHandedOn += count;
            row.clear();
            for (std::uint32_t at = begin; at < entry.cellEnd; ++at)
                row.push_back(std::move(rows.cells[at]));
            begin = entry.cellEnd;
            _lastRow = sheetRow;
            _visitor.takeRow(sheetRow, row);
            if (_data.heldBytes + _visitor.heldBytes() > _data.heldBound())
                return false;
            if ((i & 1023) == 1023 && _visitor.cancelled())
                return false;
        }
        return true;
    }

    // The cell table ended: the rest of the part must inflate intact, as on one thread.
    std::optional<QString> finish()
    {
        {
            std::unique_lock lock(_mutex);
            _sheetEnded = true;
        }
        _room.notify_all();
        std::unique_lock lock(_mutex);
        _scanned.wait(lock, [this] { return _restRead || (_producerDone && !_producerWhole); });
        const bool intact = _restRead && _restIntact;
        lock.unlock();
        if (!intact)
            return readAgain();
        stopThreads();
        return std::nullopt;
    }

    std::optional<QString> cancel()
    {
        stopThreads();
        return u"cancelled"_s;
    }

    // Reads the sheet again on one thread, handing on only the rows after those handed on.
    std::optional<QString> readAgain()
    {
        stopThreads();
        if (_visitor.cancelled())
            return u"cancelled"_s;
        _data.bytesRead.fetch_sub(_reader.counted(), std::memory_order_relaxed);
        _data.cellsRead.fetch_sub(_cellsHandedOn, std::memory_order_relaxed);
        const std::string &name = _data.sheets[std::size_t(_index)].part;
        ZipPartReader again(_archive, _part, name, _data.inflateBudget());
        return readSheetSerially(_data, _index, again, _visitor, -1, _lastRow);
    }

    void publishHeld()
    {
        _heldElsewhere.store(
            _data.heldBytes + _visitor.heldBytes() + _inFlight.load(std::memory_order_relaxed),
            std::memory_order_relaxed);
    }

    bool stopping() { return _stopFlag.load(std::memory_order_relaxed); }

    void stopThreads()
    {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
            _stopFlag.store(true, std::memory_order_relaxed);
        }
        _work.notify_all();
        _room.notify_all();
        _scanned.notify_all();
        if (_producer.joinable())
            _producer.join();
        for (std::thread &scanner : _scanners) {
            if (scanner.joinable())
                scanner.join();
        }
        _scanners.clear();
    }

    const XlsxWorkbook::Data &_data;
    const int _index;
    const ZipArchive &_archive;
    const zip_uint64_t _part;
    XlsxRowVisitor &_visitor;
    const int _threads;
    const std::size_t _chunkBytes;
    ZipPartReader _reader; // the inflating thread's, once it runs
    SheetFrame _frame;
    Chunk _first; // the bytes read to find the frame
    bool _atEnd = false;
    bool _readFailed = false; // the inflating thread's own

    std::mutex _mutex;
    std::condition_variable _work; // a chunk to scan, or the end
    std::condition_variable _scanned; // a chunk scanned, or the producing ended
    std::condition_variable _room; // room for a chunk, the cell table's end, or the end
    std::deque<std::unique_ptr<Chunk>> _chunks; // from the first not joined yet
    std::size_t _produced = 0;
    std::size_t _nextToScan = 0;
    std::size_t _joined = 0;
    bool _producerDone = false;
    bool _producerWhole = false;
    bool _sheetEnded = false;
    bool _restRead = false;
    bool _restIntact = false;
    bool _stop = false;
    std::atomic_bool _stopFlag {false};
    std::atomic<qint64> _inFlight {0};
    std::atomic<qint64> _heldElsewhere {0};
    SharedSheetTexts _shared;

    int _lastRow = -1;
    qint64 _cellsHandedOn = 0;

    std::thread _producer;
    std::vector<std::thread> _scanners;
};

} // namespace

int scanThreadsFor(const XlsxLimits &limits)
{
    if (limits.scanThreads > 0)
        return std::min(limits.scanThreads, kMostScanThreads);
    int cores = 0;
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        cores = CPU_COUNT(&set);
#endif
    if (cores <= 0)
        cores = int(std::thread::hardware_concurrency());
    // The inflating thread and the one handing rows on take little; on two cores two scanners
    // still gain, on one the read stays on the calling thread.
    if (cores <= 1)
        return 1;
    return std::clamp(cores - 1, 2, kMostScanThreads);
}

std::optional<std::optional<QString>> readSheetInChunks(const XlsxWorkbook::Data &data, int index,
    const ZipArchive &archive, zip_uint64_t part, XlsxRowVisitor &visitor)
{
    const int threads = scanThreadsFor(data.limits);
    if (threads <= 1)
        return std::nullopt;
    const std::optional<zip_uint64_t> declared = archive.declaredSize(part);
    if (!declared || qint64(*declared) < data.limits.parallelFromBytes)
        return std::nullopt;
    ChunkedRead read(data, index, archive, part, qint64(*declared), visitor, threads);
    return read.run();
}

} // namespace xlsx_detail

int xlsxScanThreads(const XlsxLimits &limits)
{
    return xlsx_detail::scanThreadsFor(limits);
}
