#include "chunk_scanner_p.h"
#include "text_keys_p.h"
#include "xlsx_sheet_scan_p.h"
#include "xlsx_workbook_p.h"
#include "xlsx_xml_p.h"
#include "xlsx_zip_p.h"

#include <algorithm>
#include <limits>
#include <new>

using namespace Qt::Literals::StringLiterals;
using namespace xlsx_detail;

namespace {

enum class CellType : std::uint8_t {
    Number,
    SharedString,
    InlineString,
    Boolean,
    Error,
    FormulaString,
    Date,
};

CellType cellType(const char *type)
{
    if (!type)
        return CellType::Number;
    switch (type[0]) {
    case 's':
        if (type[1] == '\0')
            return CellType::SharedString;
        if (std::strcmp(type, "str") == 0)
            return CellType::FormulaString;
        break;
    case 'i':
        if (std::strcmp(type, "inlineStr") == 0)
            return CellType::InlineString;
        break;
    case 'b':
        return CellType::Boolean;
    case 'e':
        return CellType::Error;
    case 'd':
        return CellType::Date;
    default:
        break;
    }
    return CellType::Number;
}

// Attribute text in a message: hostile files put anything there, of any length.
QString quoted(std::string_view text)
{
    constexpr std::size_t kShown = 24;
    const QString shown = QString::fromUtf8(text.data(), qsizetype(std::min(text.size(), kShown)));
    return u'"' + shown + (text.size() > kShown ? u"...\""_s : u"\""_s);
}

// Where a text's count of users is kept, for a prefetch: its block's header comes just before
// its characters.
inline const void *textHeader(const QString &text)
{
    return reinterpret_cast<const char *>(text.constData()) - sizeof(QArrayData);
}

// Recently read short texts (inline strings, formula strings, error values) by their bytes.
// Files written by streaming writers store every string inline, so a column of a few
// hundred distinct names repeats them on every row: a repeat then costs neither a
// conversion nor an allocation, and its cells share one string, as shared strings do.
class RecentTexts
{
public:
    RecentTexts() = default;
    // A table of at most `mostSlots` texts (a power of two).
    explicit RecentTexts(std::size_t mostSlots)
        : _mostSlots(mostSlots)
    { }

    /// The text of `utf8` if known; otherwise nullptr, and remember() may follow.
    [[nodiscard]] const QString *find(std::string_view utf8)
    {
        _bucket = nullptr;
        if (utf8.size() > kMaxKey)
            return nullptr;
        if (++_lookups == kReviewEvery) {
            // Small sheets keep a small table; one whose texts miss more than now and then
            // gets a larger one. Columns that never repeat are not looked up at all, so the
            // misses left are texts that would repeat in a table large enough to keep them.
            if (_hits * 8 < _lookups * 7 && _slots.size() < _mostSlots)
                _slots = std::vector<Slot>(_slots.size() * 4);
            _lookups = 0;
            _hits = 0;
        }
        if (_slots.empty())
            _slots.resize(kFirstSlots);
        // Two ways per bucket, the one used last in front: a text a colliding one pushed out
        // of the front is still found, so a table's hits stay near what its size allows.
        Slot *bucket = &_slots[(hashOf(utf8) & (_slots.size() / 2 - 1)) * 2];
        if (bucket[0].holds(utf8)) {
            ++_hits;
            return &bucket[0].text;
        }
        if (bucket[1].holds(utf8)) {
            ++_hits;
            bucket[0].swap(bucket[1]);
            return &bucket[0].text;
        }
        _bucket = bucket;
        return nullptr;
    }
    // Asks for the bucket find(utf8) will read, without waiting for it; gives the bucket for
    // prefetchText(), or nullptr.
    const void *prefetch(std::string_view utf8) const
    {
        if (utf8.size() > kMaxKey || _slots.empty())
            return nullptr;
        const Slot *bucket = &_slots[(hashOf(utf8) & (_slots.size() / 2 - 1)) * 2];
        const char *at = reinterpret_cast<const char *>(bucket);
        __builtin_prefetch(at);
        __builtin_prefetch(at + 64);
        __builtin_prefetch(at + 2 * sizeof(Slot) - 1);
        return bucket;
    }
    // Asks for the text that find(utf8) will share, or else the one remember() will let go:
    // either's count of users changes. `bucket` is what prefetch(utf8) gave, with the table
    // unchanged since.
    static void prefetchText(const void *bucket, std::string_view utf8)
    {
        const Slot *slots = static_cast<const Slot *>(bucket);
        const Slot &used = slots[0].holds(utf8) ? slots[0] : slots[1];
        __builtin_prefetch(textHeader(used.text), 1);
    }
    // The text of a cell that find() did not know: it goes in front of its bucket, and the
    // bucket's older text is let go.
    void remember(std::string_view utf8, const QString &text)
    {
        if (!_bucket)
            return;
        _bucket[0].swap(_bucket[1]);
        Slot &slot = _bucket[0];
        slot.length = static_cast<std::uint8_t>(utf8.size());
        std::memcpy(slot.key, utf8.data(), utf8.size());
        share(&slot.text, text);
    }

private:
    static std::size_t hashOf(std::string_view key) { return textKeyHash(key); }

    static constexpr std::size_t kMaxKey = kMaxTextKey;
    static constexpr std::size_t kFirstSlots = 256; // powers of two
    static constexpr std::size_t kMostSlots = 16384;
    static constexpr unsigned kReviewEvery = 8192;

    struct Slot
    {
        QString text;
        std::uint8_t length = 0xff; // matches no text
        char key[kMaxKey] = {};

        [[nodiscard]] bool holds(std::string_view utf8) const
        {
            return length == utf8.size() && std::memcmp(key, utf8.data(), utf8.size()) == 0;
        }
        void swap(Slot &other)
        {
            text.swap(other.text);
            std::swap(length, other.length);
            std::swap(key, other.key);
        }
    };

    std::vector<Slot> _slots;
    std::size_t _mostSlots = kMostSlots;
    Slot *_bucket = nullptr;
    unsigned _lookups = 0;
    unsigned _hits = 0;
};

// How well the number cache serves one column: lookups and hits since the last review, and
// how many of the column's next numbers skip the cache.
struct NumberCacheUse
{
    std::uint16_t lookups = 0;
    std::uint16_t hits = 0;
    std::uint32_t resting = 0;
    // Reviews in a row that put the column to rest: each doubles the next rest, up to a limit.
    std::uint8_t restsInARow = 0;
    // Once a column has rested, the texts other threads made are no longer looked up for it
    // (nor its own offered to them) until it repeats again.
    bool unshared = false;
};

// Room for a number's cache key: its kind and its stored text.
constexpr std::size_t kNumberKeyCapacity = 32;

// A cell's stored value: an inline string's text, or its value element's, and what says how
// it reads.
struct StoredValue
{
    std::string_view bytes;
    int column;
    CellType type;
    NumberKind kind;
    bool inlineText; // the bytes are an inline string's
    bool present; // there was a value element (always, for an inline string)
};

// A cell whose text is made when its row ends: where it is among the row's cells, and its
// StoredValue with the bytes kept aside.
struct WaitingCell
{
    std::uint32_t slot;
    std::uint32_t begin;
    std::uint32_t size;
    int column;
    CellType type;
    NumberKind kind;
    bool inlineText;
    bool present;
    const void *bucket = nullptr; // while its text is made: the table bucket it reads
};

// Streams the rows of one sheet to a visitor, or the rows of one chunk of it into a
// ScannedChunk. The handlers run once per element of a sheet that may hold millions of cells,
// so the per-cell work stays free of allocations except the text that the visitor keeps.
class SheetReader
{
public:
    SheetReader(XmlStream &stream, const XlsxWorkbook::Data &data, XlsxRowVisitor &visitor,
        int lastSheetRow)
        : _stream(&stream)
        , _data(data)
        , _limits(data.limits)
        , _visitor(&visitor)
        , _lastSheetRow(lastSheetRow)
        , _maxTextBytes(qint64(data.limits.maxTextLength) * 3)
    { }

    // A reader of chunks: each begins with beginChunk(). Several read one sheet at once, so
    // each keeps smaller tables of recent texts.
    SheetReader(const XlsxWorkbook::Data &data, SharedSheetTexts &shared,
        const std::atomic<qint64> &heldElsewhere, const std::atomic_bool &stop)
        : _data(data)
        , _limits(data.limits)
        , _shared(&shared)
        , _heldElsewhere(&heldElsewhere)
        , _stop(&stop)
        , _lastSheetRow(-1)
        , _maxTextBytes(qint64(data.limits.maxTextLength) * 3)
        , _recentTexts(kChunkTextSlots)
        , _recentNumbers(kChunkTextSlots)
    { }

    // Starts a chunk whose synthetic end tags begin at `contentEnd`. What was learnt of the
    // sheet's texts is kept; everything about the document and its rows starts afresh, and
    // the row before the chunk is not known.
    void beginChunk(XmlStream &stream, ScannedChunk &out, std::size_t contentEnd)
    {
        _stream = &stream;
        _out = &out;
        _contentEnd = contentEnd;
        _namespace.clear();
        _sheetDataDepth = _rowDepth = _cellDepth = _inlineDepth = _textDepth = _skipDepth = 0;
        _previousRow = -1;
        _previousKnown = false;
        _capture = &_value;
    }

    // Handed on to the visitor from skipThrough + 1 on.
    void skipThrough(int row) { _skipThrough = row; }

    void start(const char *name, const char **attributes)
    {
        const int depth = _stream->depth();
        if (_cellDepth != 0) {
            startInCell(depth, name);
            return;
        }
        if (depth == 1) {
            _namespace = splitName(name).ns;
            return;
        }
        const char *local = localName(name);
        if (!local)
            return;
        if (_sheetDataDepth == 0) {
            if (depth == 2 && std::strcmp(local, "sheetData") == 0)
                _sheetDataDepth = depth;
        } else if (_rowDepth == 0) {
            if (depth == _sheetDataDepth + 1 && std::strcmp(local, "row") == 0)
                beginRow(depth, attributes);
        } else if (depth == _rowDepth + 1 && std::strcmp(local, "c") == 0) {
            beginCell(depth, attributes);
        }
    }

    void end()
    {
        const int depth = _stream->depth();
        if (_cellDepth != 0) {
            if (depth == _textDepth) {
                _textDepth = 0;
                _stream->wantText(false);
                // A text's characters are decoded as each run ends, so the texts made of
                // them, and the tables of recent ones, hold what the cell says.
                if (_capture == &_inlineText || _type == CellType::FormulaString
                    || _type == CellType::InlineString)
                    decodeEscapes(*_capture, _runStart);
            } else if (depth == _skipDepth) {
                _skipDepth = 0;
            } else if (depth == _inlineDepth) {
                _inlineDepth = 0;
            } else if (depth == _cellDepth) {
                _cellDepth = 0;
                endCell();
            }
        } else if (depth == _rowDepth) {
            _rowDepth = 0;
            endRow();
        } else if (depth == _sheetDataDepth) {
            // Nothing after the cell table holds cell values.
            _sheetDataDepth = 0;
            if (_out) {
                _out->end = _stream->eventOffset() >= qint64(_contentEnd)
                    ? ScannedChunk::End::Rows
                    : ScannedChunk::End::SheetDataEnded;
            }
            _stream->finish();
        }
    }

    void text(const char *data, int length)
    {
        if (qint64(_capture->size()) + length > _maxTextBytes) {
            tooLong();
            return;
        }
        _capture->append(data, static_cast<std::size_t>(length));
    }

private:
    void startInCell(int depth, const char *name)
    {
        if (_skipDepth != 0)
            return;
        const char *local = localName(name);
        if (!local) {
            _skipDepth = depth;
        } else if (depth == _cellDepth + 1) {
            if (std::strcmp(local, "v") == 0) {
                _hasValue = true;
                _value.clear();
                capture(&_value, depth);
            } else if (std::strcmp(local, "is") == 0) {
                _hasInline = true;
                _inlineText.clear();
                _inlineDepth = depth;
            } else {
                _skipDepth = depth; // a formula's text or an extension, never the value
            }
        } else if (_inlineDepth != 0) {
            // Phonetic runs hold a reading aid of the text, not the text itself.
            if (std::strcmp(local, "rPh") == 0)
                _skipDepth = depth;
            else if (std::strcmp(local, "t") == 0 && _textDepth == 0)
                capture(&_inlineText, depth);
        }
    }

    // The local name of an element in the sheet's own namespace, or nullptr for any other.
    // Every element of every cell comes through here, so the namespace is compared in place
    // rather than split off first.
    const char *localName(const char *name) const
    {
        if (_namespace.empty())
            return std::strchr(name, kNamespaceSeparator) ? nullptr : name;
        if (std::strncmp(name, _namespace.data(), _namespace.size()) != 0
            || name[_namespace.size()] != kNamespaceSeparator)
            return nullptr;
        return name + _namespace.size() + 1;
    }

    void capture(std::string *buffer, int depth)
    {
        _capture = buffer;
        _runStart = buffer->size();
        _textDepth = depth;
        _stream->wantText(true);
    }

    void beginRow(int depth, const char **attributes)
    {
        _rowDepth = depth;
        _rowNumber = -1;
        _rowFromCells = -1;
        _previousColumn = -1;
        _sorted = true;
        _rowCellCount = 0;
        _cellsBefore = _data.cellsRead.load(std::memory_order_relaxed);
        _cells.clear();
        _rowTextBytes = 0;
        // A chunk that failed inside a row may have left texts waiting.
        _waiting.clear();
        _waitingBytes.clear();
        _waitingMostBytes = 0;
        if (_out) {
            // Cells of the chunks before are not counted yet: the count is at least this.
            _cellsBefore += qint64(_out->cells.size());
            _heldBeforeRow = _heldElsewhere->load(std::memory_order_relaxed) + _out->heldBytes();
        } else {
            _heldBeforeRow = _data.heldBytes + _visitor->heldBytes();
        }
        if (++_rowStamp == 0) { // wrapped: no stamp of an earlier row may match again
            std::fill(_columnStamps.begin(), _columnStamps.end(), 0u);
            _rowStamp = 1;
        }
        const char *number = attribute(attributes, "r");
        if (!number || !*number)
            return;
        const qint64 value = parseCount(number, _limits.maxRows);
        if (value <= 0)
            _stream->fail(u"bad row number %1 in %2"_s.arg(quoted(number), _stream->label()));
        else if (value > _limits.maxRows)
            tooManyRows();
        else
            _rowNumber = static_cast<int>(value - 1);
    }

    void beginCell(int depth, const char **attributes)
    {
        _cellDepth = depth;
        _hasValue = false;
        _hasInline = false;
        const char *reference = nullptr;
        const char *type = nullptr;
        const char *style = nullptr;
        for (const char **attribute = attributes; *attribute; attribute += 2) {
            const char *name = attribute[0];
            if (name[0] == '\0' || name[1] != '\0')
                continue;
            switch (name[0]) {
            case 'r':
                reference = attribute[1];
                break;
            case 't':
                type = attribute[1];
                break;
            case 's':
                style = attribute[1];
                break;
            default:
                break;
            }
        }

        if (reference && *reference) {
            CellRef cell;
            switch (parseCellRef(reference, _limits.maxColumns, _limits.maxRows, &cell)) {
            case RefStatus::Ok:
                break;
            case RefStatus::Bad:
                _stream->fail(
                    u"bad cell reference %1 in %2"_s.arg(quoted(reference), _stream->label()));
                return;
            case RefStatus::ColumnOutOfRange:
                tooManyColumns();
                return;
            case RefStatus::RowOutOfRange:
                tooManyRows();
                return;
            }
            _column = cell.column;
            if (cell.row >= 0 && _rowFromCells < 0)
                _rowFromCells = cell.row;
        } else {
            // Without a reference a cell follows the one before it.
            _column = _previousColumn + 1;
            if (_column >= _limits.maxColumns) {
                tooManyColumns();
                return;
            }
        }

        _type = cellType(type);
        _kind = NumberKind::Number;
        if (style) {
            const qint64 index = parseCount(style, std::numeric_limits<int>::max());
            if (index >= 0 && std::size_t(index) < _data.styleKinds.size())
                _kind = _data.styleKinds[std::size_t(index)];
        }
    }

    void endCell()
    {
        ++_rowCellCount;
        if (_cellsBefore + _rowCellCount > _limits.maxCells) {
            tooManyCells();
            return;
        }
        XlsxCell cell {_column, {}, 0};
        const StoredValue value = storedValue();
        // A column given twice in a row keeps its last value, in place, so a row repeating
        // one cell costs as much as the cells it holds and never a sort per repeat.
        const std::size_t column = std::size_t(_column);
        if (_columnStamps.size() <= column) {
            _columnStamps.resize(std::size_t(_limits.maxColumns), 0u);
            _columnSlots.resize(std::size_t(_limits.maxColumns), 0u);
        }
        const bool repeated = _columnStamps[column] == _rowStamp;
        if (repeated)
            makeWaitingTexts(); // the kept cell's text, and what it holds, must be known
        if (!repeated && !mayFail(value)) {
            // Its text is made when the row ends (makeWaitingTexts).
            _waiting.push_back({std::uint32_t(_cells.size()), std::uint32_t(_waitingBytes.size()),
                std::uint32_t(value.bytes.size()), value.column, value.type, value.kind,
                value.inlineText, value.present, nullptr});
            _waitingBytes.append(value.bytes);
            _waitingMostBytes += textHeapBytes(
                qsizetype(std::max<std::size_t>(value.bytes.size(), kNumberTextCapacity)));
        } else if (!cellText(value, &cell.text, &cell.textBytes)) {
            return;
        }
        if (repeated) {
            XlsxCell &kept = _cells[_columnSlots[column]];
            _rowTextBytes -= kept.textBytes;
            kept = std::move(cell);
        } else {
            if (_column <= _previousColumn)
                _sorted = false;
            _columnStamps[column] = _rowStamp;
            _columnSlots[column] = std::uint32_t(_cells.size());
            _cells.push_back(std::move(cell));
        }
        _rowTextBytes += _cells[_columnSlots[column]].textBytes;
        _previousColumn = _column;
        if (_waitingBytes.size() > kMostWaitingBytes)
            makeWaitingTexts(); // a row of long texts keeps no large copy of them
        // The texts still to be made count as large as they can be; only when that passes
        // the bound are they made, to decide by what they hold.
        const qint64 cellsHeld = qint64(_cells.capacity()) * qint64(sizeof(XlsxCell));
        const qint64 bound = _data.heldBound();
        if (_heldBeforeRow + _rowTextBytes + _waitingMostBytes + cellsHeld > bound) {
            makeWaitingTexts();
            if (_heldBeforeRow + _rowTextBytes + cellsHeld > bound) {
                tooLarge();
                return;
            }
        }
        pollCancelled();
    }

    // The value of the cell just ended, as its elements left it.
    [[nodiscard]] StoredValue storedValue() const
    {
        if (_hasInline)
            return {_inlineText, _column, _type, _kind, true, true};
        return {_value, _column, _type, _kind, false, _hasValue};
    }

    // Whether making the text of `cell` can end the read: a text too long, a shared string
    // that is not there. Every other cell's text waits for the end of its row.
    [[nodiscard]] bool mayFail(const StoredValue &cell) const
    {
        if (cell.bytes.size() > std::size_t(_limits.maxTextLength))
            return true;
        if (cell.inlineText || !cell.present || cell.type != CellType::SharedString)
            return false;
        const std::string_view value = trimmed(cell.bytes);
        return !value.empty() && sharedStringIndex(value) < 0;
    }

    // The index of a shared string, or -1 when the workbook has none of that number.
    [[nodiscard]] qint64 sharedStringIndex(std::string_view value) const
    {
        const qint64 index = parseCount(value, qint64(_data.sharedStrings.size()));
        return index >= 0 && std::size_t(index) < _data.sharedStrings.size() ? index : -1;
    }

    // Makes the texts of the row's cells that wait, in the order of their cells, so every
    // table of recent texts and every count ends as if each had been made at its end tag.
    // First the table slots and shared strings they will read are asked for, all of them:
    // most are far apart in memory, and a row's worth of them then arrives at once rather
    // than one after the other.
    void makeWaitingTexts()
    {
        if (_waiting.empty())
            return;
        for (WaitingCell &waiting : _waiting)
            prefetchBucket(waiting);
        for (const WaitingCell &waiting : _waiting)
            prefetchSharedText(waiting);
        for (const WaitingCell &waiting : _waiting) {
            XlsxCell &cell = _cells[waiting.slot];
            cellText(valueOf(waiting), &cell.text, &cell.textBytes); // cannot fail: mayFail()
            _rowTextBytes += cell.textBytes;
        }
        _waiting.clear();
        _waitingBytes.clear();
        _waitingMostBytes = 0;
    }

    [[nodiscard]] StoredValue valueOf(const WaitingCell &waiting) const
    {
        return {std::string_view(_waitingBytes).substr(waiting.begin, waiting.size), waiting.column,
            waiting.type, waiting.kind, waiting.inlineText, waiting.present};
    }

    // Asks for the memory that cellText() will read for `waiting`, without waiting for it:
    // the table bucket, which prefetchSharedText() then reads, or the shared string.
    void prefetchBucket(WaitingCell &waiting)
    {
        const StoredValue cell = valueOf(waiting);
        waiting.bucket = nullptr;
        if (cell.inlineText || cell.type == CellType::InlineString
            || cell.type == CellType::FormulaString || cell.type == CellType::Error) {
            waiting.bucket = _recentTexts.prefetch(cell.bytes);
            return;
        }
        if (!cell.present)
            return;
        if (cell.type == CellType::SharedString) {
            const qint64 index = sharedStringIndex(trimmed(cell.bytes));
            if (index >= 0)
                __builtin_prefetch(textHeader(_data.sharedStrings[std::size_t(index)]), 1);
        } else if (cell.type == CellType::Number) {
            const std::string_view stored = trimmed(cell.bytes);
            const std::size_t column = std::size_t(cell.column);
            // A number of blanks only is "null": no table is read for it.
            if (stored.empty() || stored.size() >= kNumberKeyCapacity
                || (column < _numberCacheUse.size() && _numberCacheUse[column].resting > 0))
                return;
            char key[kNumberKeyCapacity];
            waiting.bucket = _recentNumbers.prefetch(numberKey(stored, cell.kind, key));
        }
    }

    void prefetchSharedText(const WaitingCell &waiting) const
    {
        if (!waiting.bucket)
            return;
        const StoredValue cell = valueOf(waiting);
        if (cell.inlineText || cell.type != CellType::Number) {
            RecentTexts::prefetchText(waiting.bucket, cell.bytes);
            return;
        }
        char key[kNumberKeyCapacity];
        RecentTexts::prefetchText(waiting.bucket, numberKey(trimmed(cell.bytes), cell.kind, key));
    }

    void endRow()
    {
        makeWaitingTexts();
        if (_rowNumber < 0 && _rowFromCells < 0 && !_previousKnown) {
            // The first rows of a chunk that follow the one before it: the join numbers them.
            _out->rows.push_back({_out->leadingRelative++, 0});
            keepChunkRow();
            return;
        }
        const int row = _rowNumber >= 0 ? _rowNumber
            : _rowFromCells >= 0        ? _rowFromCells
                                        : _previousRow + 1;
        if (row >= _limits.maxRows) {
            tooManyRows();
            return;
        }
        // Rows are handed on as they are read, so a row given again or out of order would
        // give a second value for cells already handed on. No writer does that; refusing it
        // keeps one value per cell.
        if (row <= _previousRow) {
            _stream->fail(u"rows out of order in %1 (row %2 after row %3)"_s.arg(_stream->label())
                              .arg(row + 1)
                              .arg(_previousRow + 1));
            return;
        }
        _previousRow = row;
        _previousKnown = true;
        if (_out) {
            _out->rows.push_back({row, 0});
            keepChunkRow();
            return;
        }
        if (_lastSheetRow >= 0 && row > _lastSheetRow) {
            _stream->finishEarly();
            return;
        }
        if (_data.cellsRead.fetch_add(_rowCellCount, std::memory_order_relaxed) + _rowCellCount
            > _limits.maxCells) {
            tooManyCells();
            return;
        }
        if (!_sorted) {
            std::sort(_cells.begin(), _cells.end(),
                [](const XlsxCell &a, const XlsxCell &b) { return a.column < b.column; });
        }
        if (row > _skipThrough)
            _visitor->takeRow(row, _cells);
        if (_data.heldBytes + _visitor->heldBytes() > _data.heldBound()) {
            tooLarge();
            return;
        }
        if (_lastSheetRow >= 0 && row >= _lastSheetRow)
            _stream->finishEarly();
        else
            pollCancelled();
    }

    // The row just ended, whose entry is the chunk's last, as the chunk's: its cells are
    // moved in after those of the rows before.
    void keepChunkRow()
    {
        if (!_sorted) {
            std::sort(_cells.begin(), _cells.end(),
                [](const XlsxCell &a, const XlsxCell &b) { return a.column < b.column; });
        }
        std::vector<XlsxCell> &kept = _out->cells;
        for (XlsxCell &cell : _cells) {
            _out->textBytes += cell.textBytes;
            kept.push_back(std::move(cell));
        }
        _out->rows.back().cellEnd = std::uint32_t(kept.size());
        if (_heldElsewhere->load(std::memory_order_relaxed) + _out->heldBytes()
            > _data.heldBound()) {
            tooLarge();
            return;
        }
        pollCancelled();
    }

    bool cellText(const StoredValue &cell, QString *text, qint64 *bytes)
    {
        if (cell.inlineText)
            return keepText(cell.bytes, text, bytes);
        // A cell without a value element, or with an empty one (a formula whose result was
        // never stored), is there but holds nothing.
        if (!cell.present || cell.bytes.empty()
            || (cell.type != CellType::FormulaString && cell.type != CellType::InlineString
                && cell.type != CellType::Error && trimmed(cell.bytes).empty())) {
            share(text, nullText());
            return true;
        }
        switch (cell.type) {
        case CellType::SharedString: {
            const std::string_view value = trimmed(cell.bytes);
            const qint64 index = parseCount(value, qint64(_data.sharedStrings.size()));
            if (index < 0 || std::size_t(index) >= _data.sharedStrings.size()) {
                char column[8];
                const int length = columnName(cell.column, column);
                _stream->fail(u"shared string index %1 out of range in %2 (cell %3%4)"_s.arg(
                    quoted(value), _stream->label(), QString::fromLatin1(column, length),
                    QString::number(currentRowGuess() + 1)));
                return false;
            }
            share(text, _data.sharedStrings[std::size_t(index)]);
            return true;
        }
        case CellType::Boolean: {
            const std::string_view value = trimmed(cell.bytes);
            if (value == "1" || value == "true")
                share(text, booleanText(true));
            else if (value == "0" || value == "false")
                share(text, booleanText(false));
            else
                return keepText(cell.bytes, text, bytes);
            return true;
        }
        case CellType::Date: {
            // Of a stored date-time, a date format shows the date and a time format the time.
            std::string_view value = cell.bytes;
            if (const std::size_t t = value.find('T'); t != std::string_view::npos) {
                if (cell.kind == NumberKind::Date)
                    value = value.substr(0, t);
                else if (cell.kind == NumberKind::Time || cell.kind == NumberKind::Duration)
                    value = value.substr(t + 1);
            }
            return keepText(value, text, bytes);
        }
        case CellType::InlineString:
        case CellType::Error:
        case CellType::FormulaString:
            return keepText(cell.bytes, text, bytes);
        case CellType::Number:
            break;
        }
        const std::string_view stored = trimmed(cell.bytes);
        // Dates, quantities and codes repeat down a column: a repeat shares the text made
        // the first time instead of being formatted and allocated again. The format's kind
        // is part of the key, as it decides the text.
        // A column of serial numbers or measurements never repeats: it is looked up only
        // now and then, so its misses neither cost a lookup per cell nor crowd out the
        // texts of the columns that do repeat.
        char key[kNumberKeyCapacity];
        std::string_view keyText;
        NumberCacheUse *use = numberCacheUse(cell.column);
        if (stored.size() < sizeof key && use->resting == 0) {
            keyText = numberKey(stored, cell.kind, key);
            const QString *known = _recentNumbers.find(keyText);
            if (!known && _shared && !use->unshared && _shared->numbers.find(keyText, &_found)) {
                _recentNumbers.remember(keyText, _found);
                known = &_found;
            }
            if (known)
                ++use->hits;
            if (++use->lookups == kNumberCacheReview) {
                use->unshared = use->hits * 4 < use->lookups;
                if (use->unshared) {
                    use->resting = kNumberCacheRest << use->restsInARow;
                    if (use->restsInARow < kMostRestDoublings)
                        ++use->restsInARow;
                } else {
                    use->restsInARow = 0;
                }
                use->lookups = 0;
                use->hits = 0;
            }
            if (known) {
                share(text, *known);
                return true;
            }
        } else if (use->resting > 0) {
            --use->resting;
        }
        if (cell.kind == NumberKind::Number && isPlainInteger(stored)) {
            *text = QString::fromLatin1(stored.data(), qsizetype(stored.size()));
        } else {
            double number = 0;
            if (!parseNumber(stored, &number))
                return keepText(
                    cell.bytes, text, bytes); // not a number after all: keep what the file says
            char buffer[kNumberTextCapacity];
            int length = 0;
            if (cell.kind != NumberKind::Number)
                length = formatSerialDate(number, cell.kind, _data.date1904, buffer);
            if (length == 0)
                length = formatNumber(number, buffer);
            *text = QString::fromLatin1(buffer, length);
        }
        *bytes = textHeapBytes(text->size());
        if (!keyText.empty()) {
            _recentNumbers.remember(keyText, *text);
            if (_shared && !use->unshared)
                _shared->numbers.remember(keyText, *text);
        }
        return true;
    }

    // The number cache's key of a stored number: its format's kind, then its text, which
    // must be shorter than kNumberKeyCapacity.
    static std::string_view numberKey(std::string_view stored, NumberKind kind, char *key)
    {
        key[0] = char('0' + int(kind));
        if (!stored.empty()) // an empty view may have no data at all
            std::memcpy(key + 1, stored.data(), stored.size());
        return {key, stored.size() + 1};
    }

    // How well the number cache serves a column.
    NumberCacheUse *numberCacheUse(int cellColumn)
    {
        const std::size_t column = std::size_t(cellColumn);
        if (_numberCacheUse.size() <= column)
            _numberCacheUse.resize(column + 1);
        return &_numberCacheUse[column];
    }

    bool keepText(std::string_view utf8, QString *text, qint64 *bytes)
    {
        if (const QString *known = _recentTexts.find(utf8)) {
            share(text, *known);
            return true;
        }
        if (_shared && _shared->texts.find(utf8, &_found)) {
            _recentTexts.remember(utf8, _found);
            share(text, _found);
            return true;
        }
        *text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        if (text->size() > _limits.maxTextLength) {
            tooLong();
            return false;
        }
        *bytes = textHeapBytes(text->size());
        _recentTexts.remember(utf8, *text);
        if (_shared)
            _shared->texts.remember(utf8, *text);
        return true;
    }

    const QString &booleanText(bool value)
    {
        QString &kept = value ? _true : _false;
        if (kept.isNull())
            kept = QString::fromLatin1(value ? "true" : "false");
        return kept;
    }

    // One text for every empty cell, so they hold no memory of their own. Made on the heap,
    // not a literal: a kept value shares only texts that own their block.
    const QString &nullText()
    {
        if (_null.isNull())
            _null = QString::fromLatin1("null");
        return _null;
    }

    int currentRowGuess() const
    {
        return _rowNumber >= 0 ? _rowNumber : _rowFromCells >= 0 ? _rowFromCells : _previousRow + 1;
    }

    void pollCancelled()
    {
        if ((++_pollCount & 1023) != 0)
            return;
        if (_out ? _stop->load(std::memory_order_relaxed) : _visitor->cancelled())
            _stream->fail(u"cancelled"_s);
    }

    void tooLong()
    {
        _stream->fail(u"text too long in %1 (more than %2 characters)"_s.arg(_stream->label())
                          .arg(_limits.maxTextLength));
    }
    void tooManyColumns()
    {
        _stream->fail(u"too many columns in %1 (more than %2)"_s.arg(_stream->label())
                          .arg(_limits.maxColumns));
    }
    void tooManyRows()
    {
        _stream->fail(
            u"too many rows in %1 (more than %2)"_s.arg(_stream->label()).arg(_limits.maxRows));
    }
    void tooLarge() { _stream->fail(tooLargeError(_data.heldBound())); }
    void tooManyCells()
    {
        _stream->fail(u"too many cells in the workbook (more than %1)"_s.arg(_limits.maxCells));
    }

    XmlStream *_stream = nullptr;
    const XlsxWorkbook::Data &_data;
    const XlsxLimits &_limits;
    XlsxRowVisitor *_visitor = nullptr; // a read of the whole sheet
    // A read of chunks: where the rows go, what the read holds beside them, and its end.
    ScannedChunk *_out = nullptr;
    SharedSheetTexts *_shared = nullptr;
    const std::atomic<qint64> *_heldElsewhere = nullptr;
    const std::atomic_bool *_stop = nullptr;
    std::size_t _contentEnd = 0;
    const int _lastSheetRow;
    int _skipThrough = -1;
    const qint64 _maxTextBytes;
    std::string _namespace;

    // Depths of the open elements that matter; 0 when not inside one.
    int _sheetDataDepth = 0;
    int _rowDepth = 0;
    int _cellDepth = 0;
    int _inlineDepth = 0;
    int _textDepth = 0;
    int _skipDepth = 0;

    int _previousRow = -1;
    bool _previousKnown = true; // false at a chunk's start, until a row names its number
    int _rowNumber = -1;
    int _rowFromCells = -1;
    int _previousColumn = -1;
    bool _sorted = true;
    qint64 _rowCellCount = 0;
    qint64 _cellsBefore = 0;
    unsigned _pollCount = 0;
    std::vector<XlsxCell> _cells; // of the row being read
    // By column: the row that last gave the column a cell, and where that cell is in _cells.
    std::vector<std::uint32_t> _columnStamps;
    std::vector<std::uint32_t> _columnSlots;
    std::uint32_t _rowStamp = 0;
    qint64 _rowTextBytes = 0;
    qint64 _heldBeforeRow = 0;
    QString _null;
    QString _true;
    QString _false;

    int _column = 0;
    CellType _type = CellType::Number;
    NumberKind _kind = NumberKind::Number;
    bool _hasValue = false;
    bool _hasInline = false;
    std::string _value;
    std::string _inlineText;
    std::string *_capture = &_value;
    std::size_t _runStart = 0; // where the text being captured began in *_capture
    // Cells of the row whose texts are made when it ends, their stored bytes one after the
    // other, and the most their texts can hold.
    std::vector<WaitingCell> _waiting;
    std::string _waitingBytes;
    qint64 _waitingMostBytes = 0;
    static constexpr std::size_t kMostWaitingBytes = 64 * 1024;
    static constexpr std::size_t kChunkTextSlots = 4096;
    QString _found; // a text found among the shared ones
    RecentTexts _recentTexts;
    RecentTexts _recentNumbers; // by kind and stored text
    // A column is judged on thousands of its cells: dates of a few years or codes of a few
    // thousand values repeat only after that many rows, and a short look would put them to
    // rest before their first repeat, and keep them resting, as resting learns nothing.
    static constexpr std::uint16_t kNumberCacheReview = 8192;
    static constexpr std::uint32_t kNumberCacheRest = 8192;
    static constexpr std::uint8_t kMostRestDoublings = 4;
    std::vector<NumberCacheUse> _numberCacheUse;
};

} // namespace

namespace xlsx_detail {

struct ChunkScanner::Impl
{
    Impl(const XlsxWorkbook::Data &data, int sheetIndex, SharedSheetTexts &shared,
        const std::atomic<qint64> &heldElsewhere, const std::atomic_bool &stop)
        : label(u"sheet %1"_s.arg(sheetIndex + 1))
        , reader(data, shared, heldElsewhere, stop)
    { }

    QString label;
    SheetReader reader;
};

ChunkScanner::ChunkScanner(const XlsxWorkbook::Data &data, int sheetIndex, SharedSheetTexts &shared,
    const std::atomic<qint64> &heldElsewhere, const std::atomic_bool &stop)
    : _impl(std::make_unique<Impl>(data, sheetIndex, shared, heldElsewhere, stop))
{ }

ChunkScanner::~ChunkScanner() = default;

void ChunkScanner::scan(
    const char *xml, std::size_t size, std::size_t contentEnd, ScannedChunk &out)
{
    out.end = ScannedChunk::End::Failed;
    XmlStream stream(_impl->label);
    _impl->reader.beginChunk(stream, out, contentEnd);
    stream.setHandler(&_impl->reader);
    // A chunk that parses to its end without its cell table ending (its own end tags come
    // last) is no chunk of a sheet: the read on one thread says what is wrong.
    if (stream.parseBuffer(xml, size) != XmlStream::BufferEnd::Complete)
        out.end = ScannedChunk::End::Failed;
}

std::optional<QString> readSheetSerially(const XlsxWorkbook::Data &data, int index,
    ZipPartReader &part, XlsxRowVisitor &visitor, int lastSheetRow, int skipThrough)
{
    XmlStream stream(u"sheet %1"_s.arg(index + 1));
    SheetReader handler(stream, data, visitor, lastSheetRow);
    handler.skipThrough(skipThrough);
    stream.setHandler(&handler);
    stream.setMemoryBound([&data] { return data.heldBound(); },
        [&data, &visitor] { return data.heldBytes + visitor.heldBytes(); });
    return stream.parse(part);
}

} // namespace xlsx_detail

std::optional<QString> XlsxWorkbook::readSheet(
    int index, XlsxRowVisitor &visitor, int lastSheetRow) const
{
    if (index < 0 || index >= sheetCount())
        return u"no sheet %1 in the workbook"_s.arg(index + 1);
    const Data::Sheet &sheet = _d->sheets[std::size_t(index)];
    if (sheet.part.empty())
        return u"missing part %1"_s.arg(sheet.reference);
    if (visitor.cancelled())
        return u"cancelled"_s;

    try {
        // Reads of one workbook share its archive; a read on another thread while it is in
        // use opens a view of its own, so reads of different sheets may still run at once.
        std::unique_lock lock(_d->archiveMutex, std::try_to_lock);
        std::optional<ZipArchive> ownArchive;
        if (!lock.owns_lock()) {
            auto zip = ZipArchive::open(_d->bytes);
            if (!zip)
                return zip.error();
            ownArchive.emplace(std::move(zip.value()));
        }
        const ZipArchive &archive = ownArchive ? *ownArchive : *_d->archive;
        const auto part = archive.find(sheet.part);
        if (!part)
            return u"missing part %1"_s.arg(sheet.reference);

        if (lastSheetRow < 0) {
            if (auto answer = readSheetInChunks(*_d, index, archive, *part, visitor))
                return *answer;
        }
        ZipPartReader reader(archive, *part, sheet.part, _d->inflateBudget());
        return readSheetSerially(*_d, index, reader, visitor, lastSheetRow);
    } catch (const std::bad_alloc &) {
        return u"out of memory"_s;
    }
}
