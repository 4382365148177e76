/*
 * Opens a workbook from its bytes and fills the tables that cells are later read against: the
 * sheets and their parts, the date system, the shared strings and the kind of each cell format.
 * XlsxWorkbook::open checks the size, opens the zip and runs a Loader, which finds the main part,
 * reads its sheets and relationships, joins the two, then reads shared strings and styles. Each
 * part streams through an XmlStream into a handler that acts on element depth and reports trouble
 * through the stream's fail(). Errors travel up as an optional text, where nothing means success.
 * The tables and the heldBytes count live in one Data object, which becomes the workbook's only
 * after the whole load succeeds.
 */
#include "xlsx_workbook_p.h"
#include "xlsx_xml_p.h"
#include "xlsx_zip_p.h"

#include <algorithm>
#include <unordered_map>

using namespace Qt::Literals::StringLiterals;
using namespace xlsx_detail;

namespace {

// Bounds on the workbook's own tables; far above what any real workbook holds, low enough
// that a hostile one cannot make them the largest thing in memory.
constexpr std::size_t kMaxSheets = 1 << 16;
constexpr std::size_t kMaxRelationships = 1 << 17;
// Number formats and cell formats are each held to this count, not their sum.
constexpr std::size_t kMaxStyleEntries = 1 << 20;

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The length test must come first: with a longer suffix the unsigned difference would wrap
    // around and substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The slash stays on the result so that callers can append a name directly: "xl/workbook.xml"
// gives "xl/", and a part at the package root gives an empty text.
std::string directoryOf(const std::string &part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// "xl/workbook.xml" keeps its relationships in "xl/_rels/workbook.xml.rels".
std::string relationshipsPartOf(const std::string &part)
{
    const std::string directory = directoryOf(part);
    return directory + "_rels/" + part.substr(directory.size()) + ".rels";
}

// The value of a hex digit in either case, or -1, which resolveTarget uses to tell an escape from
// a plain percent sign.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A relationship target is a URI reference relative to the source part's folder; a zip
// entry name is a plain path from the package root.
std::string resolveTarget(const std::string &baseDirectory, std::string_view target)
{
    std::string decoded;
    decoded.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        const char c = target[i];
        // Both digits must lie inside the text and be hex, so "%20" becomes a space while "%2" at
        // the end or "%zz" is kept as written.
        if (c == '%' && i + 2 < target.size() && hexValue(target[i + 1]) >= 0
            && hexValue(target[i + 2]) >= 0) {
            // The decoded byte skips the tests below: "%23" is a '#' within the name and does not
            // cut the path, whereas "%2F" is a slash by the time the path is split.
            decoded += static_cast<char>(hexValue(target[i + 1]) * 16 + hexValue(target[i + 2]));
            i += 2;
        } else if (c == '#' || c == '?') {
            // A fragment or query is no part of an entry's name, so the path ends here.
            break;
        } else {
            decoded += c == '\\' ? '/' : c;
        }
    }
    // A leading slash means the package root: with base "xl/", "/xl/styles.xml" ignores the base,
    // while "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    const std::string path
        = !decoded.empty() && decoded.front() == '/' ? decoded : baseDirectory + decoded;

    // The segments are views into `path`, which therefore must stay unchanged until they are
    // joined again.
    std::vector<std::string_view> segments;
    std::string_view rest(path);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Dropping empty segments removes the leading slash and doubled ones, since the names
        // looked up in the zip start without a slash.
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back(); // nothing lies above the package root
            continue;
        }
        segments.push_back(segment);
    }
    // Joined without a slash at either end: "xl/../../a.xml" comes out as "a.xml", and a target
    // that cancels itself out as an empty text.
    std::string resolved;
    for (const std::string_view segment : segments) {
        if (!resolved.empty())
            resolved += '/';
        resolved += segment;
    }
    return resolved;
}

// One entry of a relationships part. An attribute the file leaves out stays an empty text and is
// not an error here.
struct Relationship
{
    std::string id;
    std::string type;
    std::string target;
    bool external = false;
};

// Returns the first match in file order, or null. Only the end of the type is compared, because
// the URI in front of it differs between the transitional and the strict form of the format.
// External targets are passed over, as they name nothing inside the package. The pointer is into
// the vector and lasts only while that is left alone.
const Relationship *findByType(
    const std::vector<Relationship> &relationships, std::string_view typeSuffix)
{
    for (const Relationship &relationship : relationships) {
        if (!relationship.external && endsWith(relationship.type, typeSuffix))
            return &relationship;
    }
    return nullptr;
}

// Collects the direct children of the root into the caller's vector, in file order and with
// duplicate ids kept. All it needs is in the attributes, so end() and text() do nothing.
class RelationshipsHandler
{
public:
    RelationshipsHandler(XmlStream &stream, std::vector<Relationship> &relationships)
        : _stream(stream)
        , _relationships(relationships)
    { }
    void start(const char *name, const char **attributes)
    {
        if (_stream.depth() != 2 || !splitName(name).is("Relationship"))
            return;
        // Tested before the entry is built, so the vector never grows past the bound.
        if (_relationships.size() >= kMaxRelationships) {
            _stream.fail(u"too many relationships in %1"_s.arg(_stream.label()));
            return;
        }
        Relationship relationship;
        if (const char *id = attribute(attributes, "Id"))
            relationship.id = id;
        if (const char *type = attribute(attributes, "Type"))
            relationship.type = type;
        if (const char *target = attribute(attributes, "Target"))
            relationship.target = target;
        const char *mode = attribute(attributes, "TargetMode");
        // Without a TargetMode the target is internal; only the exact word "External" makes it
        // otherwise.
        relationship.external = mode && std::strcmp(mode, "External") == 0;
        _relationships.push_back(std::move(relationship));
    }
    void end() { }
    void text(const char *, int) { }

private:
    XmlStream &_stream;
    std::vector<Relationship> &_relationships;
};

// A sheet as the workbook part lists it. The id means nothing until the workbook's relationships
// are read, when Loader::load turns it into a part name.
struct SheetEntry
{
    QString name;
    std::string relationshipId;
};

// Reads the sheet list and the date system from the main part. Sheets are appended in file order,
// and that order is the sheet index used from then on.
class WorkbookHandler
{
public:
    WorkbookHandler(XmlStream &stream, std::vector<SheetEntry> &sheets, bool &date1904)
        : _stream(stream)
        , _sheets(sheets)
        , _date1904(date1904)
    { }
    void start(const char *name, const char **attributes)
    {
        const int depth = _stream.depth();
        const XmlName element = splitName(name);
        if (depth == 1) {
            // Any other office document carries its main part in the same place.
            if (!element.is("workbook"))
                _stream.fail(u"not an .xlsx workbook"_s);
            // The root's namespace is kept and elements from any other are ignored, so an
            // extension's element of the same local name is not taken for a sheet.
            _namespace = element.ns;
            return;
        }
        if (element.ns != _namespace)
            return;
        if (depth == 2 && element.is("workbookPr")) {
            // Without the attribute the caller's value stands; with it, "1" and "true" select the
            // 1904 system and any other text the 1900 one.
            if (const char *value = attribute(attributes, "date1904"))
                _date1904 = std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0;
        } else if (depth == 2 && element.is("sheets")) {
            // Depth 3 alone does not tell whose child a "sheet" is, so this flag marks the right
            // parent until end() sees a depth 2 element close.
            _inSheets = true;
        } else if (depth == 3 && _inSheets && element.is("sheet")) {
            addSheet(attributes);
        }
    }
    void end()
    {
        if (_stream.depth() == 2)
            _inSheets = false;
    }
    void text(const char *, int) { }

private:
    void addSheet(const char **attributes)
    {
        if (_sheets.size() >= kMaxSheets) {
            _stream.fail(u"too many sheets"_s);
            return;
        }
        SheetEntry sheet;
        if (const char *name = attribute(attributes, "name"))
            sheet.name = QString::fromUtf8(name);
        // A nameless sheet is called after its position from 1: with two sheets already stored it
        // becomes "Sheet3".
        if (sheet.name.isEmpty())
            sheet.name = u"Sheet%1"_s.arg(_sheets.size() + 1);
        if (const char *id = relationshipId(attributes))
            sheet.relationshipId = id;
        _sheets.push_back(std::move(sheet));
    }

    XmlStream &_stream;
    std::vector<SheetEntry> &_sheets;
    bool &_date1904;
    std::string _namespace;
    bool _inSheets = false;
};

// Builds the shared string table as a small state machine over three depths: the open item, the
// text run being read and the subtree being skipped. Each holds the depth of its element, or 0
// when none is open, and end() clears it when the element at that depth closes. The runs of one
// item gather in _text, and addItem stores them as one string.
class SharedStringsHandler
{
public:
    SharedStringsHandler(XmlStream &stream, XlsxWorkbook::Data &data)
        : _stream(stream)
        , _data(data)
        , _limits(data.limits)
        , _strings(data.sharedStrings)
        , _held(data.heldBytes)
    { }
    void start(const char *name, const char **attributes)
    {
        const int depth = _stream.depth();
        const XmlName element = splitName(name);
        if (depth == 1) {
            _namespace = element.ns;
            if (const char *count = attribute(attributes, "uniqueCount")) {
                // The stated count is only a hint from the file and is capped before it reserves
                // anything: with maxCells above 65536, a claim of 5000000 makes parseCount return
                // 65537, and a malformed one gives -1, which max turns into 0. More strings than
                // that still fit; the vector then grows as usual.
                const std::size_t capacity = _strings.capacity();
                _strings.reserve(static_cast<std::size_t>(std::max<qint64>(
                    0, parseCount(count, std::min<qint64>(_limits.maxCells, 1 << 16)))));
                // Only the growth in capacity is charged. addItem counts the same way, so slots
                // reserved here are not paid for twice.
                _held += qint64(_strings.capacity() - capacity) * qint64(sizeof(QString));
            }
            return;
        }
        if (element.ns != _namespace)
            return;
        if (_itemDepth == 0) {
            if (depth == 2 && element.is("si")) {
                _itemDepth = depth;
                _text.clear();
            }
            return;
        }
        // Inside a phonetic run nothing is looked at, its "t" elements included, so _textDepth
        // stays 0 there.
        if (_skipDepth != 0)
            return;
        // Phonetic runs hold a reading aid of the text, not the text itself.
        if (element.is("rPh")) {
            _skipDepth = depth;
        } else if (element.is("t") && _textDepth == 0) {
            _textDepth = depth;
            // Marks where this run begins in _text. Runs before it are decoded already; decoding
            // them again would turn a literal "_x000D_", stored as "_x005F_x000D_", into a
            // carriage return.
            _runStart = _text.size();
            _stream.wantText(true);
        }
    }
    void end()
    {
        const int depth = _stream.depth();
        // The three depths differ whenever they are set, as each element lies inside the item, so
        // at most one branch applies. A depth of 0 matches no element, since the root is at 1.
        if (depth == _textDepth) {
            _textDepth = 0;
            _stream.wantText(false);
            decodeEscapes(_text, _runStart); // each run of a rich text on its own
        } else if (depth == _skipDepth) {
            _skipDepth = 0;
        } else if (depth == _itemDepth) {
            _itemDepth = 0;
            addItem();
        }
    }
    void text(const char *data, int length)
    {
        // The limit counts UTF-16 units, and one unit takes at most three bytes of UTF-8, hence
        // the factor. This keeps _text from growing without end inside one item; addItem makes the
        // exact check.
        if (qint64(_text.size()) + length > qint64(_limits.maxTextLength) * 3) {
            tooLong();
            return;
        }
        _text.append(data, static_cast<std::size_t>(length));
    }

private:
    void addItem()
    {
        // Cells refer to items by position, so every item counts, an empty one included.
        if (qint64(_strings.size()) >= _limits.maxCells) {
            _stream.fail(u"too many shared strings (more than %1)"_s.arg(_limits.maxCells));
            return;
        }
        // Converted before it is measured, because only the UTF-16 length can be compared with
        // maxTextLength.
        QString text = QString::fromUtf8(_text.data(), qsizetype(_text.size()));
        if (text.size() > _limits.maxTextLength) {
            tooLong();
            return;
        }
        // Held as UTF-16 for as long as the workbook is open: up to twice the file's text.
        const std::size_t capacity = _strings.capacity();
        _held += textHeapBytes(text.size());
        _strings.push_back(std::move(text));
        // A push may reallocate the vector, so the new slots are charged on top of the text's own
        // heap bytes.
        _held += qint64(_strings.capacity() - capacity) * qint64(sizeof(QString));
        // The bound is asked for again at each item because it follows what the parts inflate to
        // and is no fixed number.
        if (const qint64 bound = _data.heldBound(); _held > bound)
            _stream.fail(tooLargeError(bound));
    }
    void tooLong()
    {
        _stream.fail(u"text too long in shared strings (more than %1 characters)"_s.arg(
            _limits.maxTextLength));
    }

    XmlStream &_stream;
    const XlsxWorkbook::Data &_data;
    const XlsxLimits &_limits;
    std::vector<QString> &_strings;
    // Refers to the count in Data, so what the strings take stays charged while later parts are
    // read.
    qint64 &_held;
    std::string _namespace;
    std::string _text;
    std::size_t _runStart = 0;
    int _itemDepth = 0;
    int _textDepth = 0;
    int _skipDepth = 0;
};

// Gathers two tables, custom format kinds by id and the format id of each cell format by position.
// They are joined in kinds() after the parse, so the order of the two sections in the file does
// not matter.
class StylesHandler
{
public:
    explicit StylesHandler(XmlStream &stream)
        : _stream(stream)
    { }
    void start(const char *name, const char **attributes)
    {
        const int depth = _stream.depth();
        const XmlName element = splitName(name);
        if (depth == 1) {
            _namespace = element.ns;
            return;
        }
        if (element.ns != _namespace)
            return;
        if (depth == 2) {
            // Keeping the section matters because "xf" elements also occur under cellStyleXfs, and
            // counting those would shift the positions that cells refer to.
            _section = element.is("numFmts") ? Section::NumberFormats
                : element.is("cellXfs")      ? Section::CellFormats
                                             : Section::Other;
            return;
        }
        if (depth != 3)
            return;
        if (_section == Section::NumberFormats && element.is("numFmt")) {
            if (_customKinds.size() >= kMaxStyleEntries) {
                _stream.fail(u"too many number formats in styles"_s);
                return;
            }
            // A format without a valid id cannot be referred to; taking it as another id
            // would change how that format's cells read.
            const auto id = numberFormatId(attributes);
            if (!id)
                return;
            const char *code = attribute(attributes, "formatCode");
            // When an id is defined twice, the later definition replaces the earlier one.
            _customKinds[*id] = classifyFormatCode(code ? code : "");
        } else if (_section == Section::CellFormats && element.is("xf")) {
            if (_cellFormats.size() >= kMaxStyleEntries) {
                _stream.fail(u"too many cell formats in styles"_s);
                return;
            }
            // An entry is added even for an invalid id: cells name their format by position, so
            // leaving one out would give each later format the wrong kind.
            _cellFormats.push_back(numberFormatId(attributes).value_or(kNoFormat));
        }
    }
    void end()
    {
        if (_stream.depth() == 2)
            _section = Section::Other;
    }
    void text(const char *, int) { }

    /// The kind of each cell format, decided once so that cells only index a table.
    [[nodiscard]] std::vector<NumberKind> kinds() const
    {
        std::vector<NumberKind> kinds;
        kinds.reserve(_cellFormats.size());
        for (const qint64 id : _cellFormats) {
            // The file's own definition comes first, even for an id in the built-in range. Without
            // one, id 14 reads as Date through builtinFormatKind, and id 200 as Number. kNoFormat
            // is never a key of the map and falls to builtinFormatKind's default, also Number.
            const auto custom = _customKinds.find(id);
            kinds.push_back(custom != _customKinds.end() ? custom->second
                    : id <= kLastBuiltinFormat           ? builtinFormatKind(int(id))
                                                         : NumberKind::Number);
        }
        return kinds;
    }

private:
    enum class Section { Other, NumberFormats, CellFormats };

    // Ids are unsigned 32-bit numbers; an element without one has format 0 ("General").
    static constexpr qint64 kMaxFormatId = 0xffffffffLL;
    static constexpr qint64 kLastBuiltinFormat = 163;
    static constexpr qint64 kNoFormat = -1; // an invalid id: shown as a plain number

    // Three outcomes: no attribute gives format 0, a valid number gives itself, and malformed or
    // oversized text gives nothing. Each caller decides what nothing means: a definition is
    // dropped, a cell format becomes kNoFormat.
    static std::optional<qint64> numberFormatId(const char **attributes)
    {
        const char *id = attribute(attributes, "numFmtId");
        if (!id)
            return 0;
        // parseCount answers -1 for text that is no number and kMaxFormatId + 1 for one too large,
        // so the range test below catches both.
        const qint64 value = parseCount(id, kMaxFormatId);
        if (value < 0 || value > kMaxFormatId)
            return std::nullopt;
        return value;
    }

    XmlStream &_stream;
    std::string _namespace;
    Section _section = Section::Other;
    std::unordered_map<qint64, NumberKind> _customKinds;
    std::vector<qint64> _cellFormats;
};

// Runs the load in its required order and writes straight into Data. It keeps references only, so
// both the data and the archive must outlive it.
class Loader
{
public:
    Loader(XlsxWorkbook::Data &data, const ZipArchive &zip)
        : _data(data)
        , _zip(zip)
    { }

    std::optional<QString> load()
    {
        QString packageError;
        const std::string workbookPart = findWorkbookPart(&packageError);
        // A failure in the package relationships is reported only when no main part turned up in
        // the usual place either; otherwise it is dropped and the load goes on.
        if (workbookPart.empty())
            return packageError.isEmpty() ? u"not an .xlsx workbook"_s : packageError;

        std::vector<SheetEntry> sheets;
        if (auto error
            = parsePart<WorkbookHandler>(workbookPart, u"workbook"_s, sheets, _data.date1904))
            return error;

        // Unlike shared strings and styles, this part is required: parsePart fails when the zip
        // has no such entry.
        const std::string relationshipsPart = relationshipsPartOf(workbookPart);
        std::vector<Relationship> relationships;
        if (auto error = parsePart<RelationshipsHandler>(
                relationshipsPart, u"workbook relationships"_s, relationships))
            return error;

        const std::string base = directoryOf(workbookPart);
        // The keys are views of the ids in `relationships` and the values point into it, so that
        // vector must not change while the map is in use. emplace keeps the first of two equal
        // ids.
        std::unordered_map<std::string_view, const Relationship *> byId;
        for (const Relationship &relationship : relationships)
            byId.emplace(relationship.id, &relationship);
        for (SheetEntry &entry : sheets) {
            XlsxWorkbook::Data::Sheet sheet;
            sheet.name = std::move(entry.name);
            const auto found = byId.find(entry.relationshipId);
            // A sheet whose relationship is unknown or external is still listed, with an empty
            // part, so the workbook opens and the other sheets keep their index. `reference` then
            // records the id that led nowhere.
            if (found != byId.end() && !found->second->external) {
                sheet.part = resolveTarget(base, found->second->target);
                sheet.reference = QString::fromStdString(sheet.part);
            } else {
                sheet.reference = u"for relationship \"%1\""_s.arg(
                    QString::fromStdString(entry.relationshipId));
            }
            _data.sheets.push_back(std::move(sheet));
        }

        if (auto error = parseOptionalPart(relationships, base, "/sharedStrings",
                "sharedStrings.xml", [this](const std::string &part) {
                    return parsePart<SharedStringsHandler>(part, u"shared strings"_s, _data);
                }))
            return error;
        return parseOptionalPart(relationships, base, "/styles", "styles.xml",
            [this](const std::string &part) { return parseStyles(part); });
    }

private:
    // The package's relationships name the main part; a package without them (or with
    // broken ones) still opens when the main part sits where it always does.
    std::string findWorkbookPart(QString *error)
    {
        const std::string packageRelationships = "_rels/.rels";
        if (_zip.find(packageRelationships)) {
            std::vector<Relationship> relationships;
            if (auto failure = parsePart<RelationshipsHandler>(
                    packageRelationships, u"package relationships"_s, relationships)) {
                *error = *failure;
            } else if (const Relationship *main = findByType(relationships, "/officeDocument")) {
                // The base is empty because package relationships are relative to the package
                // root.
                std::string part = resolveTarget({}, main->target);
                // A relationship naming an entry the zip does not hold is passed over in favour of
                // the usual place.
                if (_zip.find(part))
                    return part;
            }
        }
        const std::string usual = "xl/workbook.xml";
        return _zip.find(usual) ? usual : std::string();
    }

    // Reads a part that a workbook may do without. A relationship decides first; failing that, the
    // usual name beside the main part is tried, and when neither is there the result is success
    // with the table left empty.
    template<typename Parse>
    std::optional<QString> parseOptionalPart(const std::vector<Relationship> &relationships,
        const std::string &base, std::string_view type, const char *usualName, Parse parse)
    {
        if (const Relationship *relationship = findByType(relationships, type))
            return parse(resolveTarget(base, relationship->target)); // must exist
        const std::string usual = base + usualName;
        if (_zip.find(usual))
            return parse(usual);
        return std::nullopt;
    }

    // Apart from parsePart because the handler's result has to be fetched after the parse;
    // styleKinds is set only when that succeeded.
    std::optional<QString> parseStyles(const std::string &part)
    {
        const auto index = _zip.find(part);
        if (!index)
            return missing(part);
        ZipPartReader reader(_zip, *index, part, budget());
        XmlStream stream(u"styles"_s);
        boundMemory(stream);
        StylesHandler handler(stream);
        stream.setHandler(&handler);
        if (auto failure = stream.parse(reader))
            return failure;
        _data.styleKinds = handler.kinds();
        return std::nullopt;
    }

    // Opens one part and streams it through a new Handler. The extra arguments go on as
    // references, so the handler writes directly into the caller's variables, and after a failure
    // those may be partly filled.
    template<typename Handler, typename... Args>
    std::optional<QString> parsePart(const std::string &part, const QString &label, Args &...args)
    {
        const auto index = _zip.find(part);
        if (!index)
            return missing(part);
        ZipPartReader reader(_zip, *index, part, budget());
        XmlStream stream(label);
        boundMemory(stream);
        Handler handler(stream, args...);
        stream.setHandler(&handler);
        return stream.parse(reader);
    }

    static QString missing(const std::string &part)
    {
        return u"missing part %1"_s.arg(QString::fromStdString(part));
    }

    ByteBudget budget() const { return _data.inflateBudget(); }
    void boundMemory(XmlStream &stream) const
    {
        // Both values are read through the reference whenever the stream asks, so strings added by
        // a handler in mid-parse count at once. Copies taken here would go stale.
        stream.setMemoryBound([&data = _data] { return data.heldBound(); },
            [&data = _data] { return data.heldBytes; });
    }

    XlsxWorkbook::Data &_data;
    const ZipArchive &_zip;
};

} // namespace

namespace xlsx_detail {

QString tooLargeError(qint64 limit)
{
    // The shift turns bytes into whole binary megabytes, rounded down: 268435456 reads as 256.
    return u"too large: reading it needs more than %1 MB of memory"_s.arg(limit >> 20);
}

} // namespace xlsx_detail

Result<XlsxWorkbook> XlsxWorkbook::open(const QByteArray &bytes, XlsxLimits limits)
{
    if (bytes.isEmpty())
        return Result<XlsxWorkbook>::failure(u"empty file"_s);
    // What the read may hold beyond the budget's own bound follows what the parts inflate to
    // (Data::heldBound); the file itself is always held.
    if (bytes.size() > limits.maxHeldBytes)
        return Result<XlsxWorkbook>::failure(tooLargeError(limits.maxHeldBytes));
    // Loading allocates in many places, so running out of memory is caught once here and returned
    // as an ordinary failure.
    try {
        auto data = std::make_unique<Data>();
        data->bytes = bytes;
        data->limits = limits;
        // The file's own bytes are the first charge; the tables add theirs to it during the load.
        data->heldBytes = bytes.size();
        auto zip = ZipArchive::open(data->bytes);
        if (!zip)
            return Result<XlsxWorkbook>::failure(zip.error());
        // The loader works on the archive still inside `zip`, so it may be moved into the data
        // only after load() has returned.
        if (auto error = Loader(*data, zip.value()).load())
            return Result<XlsxWorkbook>::failure(*error);
        data->archive.emplace(std::move(zip.value()));
        return XlsxWorkbook(std::move(data));
    } catch (const std::bad_alloc &) {
        return Result<XlsxWorkbook>::failure(u"out of memory"_s);
    }
}

XlsxWorkbook::XlsxWorkbook(std::unique_ptr<Data> data)
    : _d(std::move(data))
{ }

// Data must be a complete type where these members are generated, since unique_ptr deletes it. A
// moved-from workbook has a null _d, so the accessors below must not be called on it.
XlsxWorkbook::XlsxWorkbook(XlsxWorkbook &&) noexcept = default;
XlsxWorkbook &XlsxWorkbook::operator=(XlsxWorkbook &&) noexcept = default;
XlsxWorkbook::~XlsxWorkbook() = default;

// Names come in workbook order, so a position in this list is the sheet's index.
QStringList XlsxWorkbook::sheetNames() const
{
    QStringList names;
    names.reserve(qsizetype(_d->sheets.size()));
    for (const Data::Sheet &sheet : _d->sheets)
        names.append(sheet.name);
    return names;
}

int XlsxWorkbook::sheetCount() const
{
    return static_cast<int>(_d->sheets.size());
}

bool XlsxWorkbook::uses1904Dates() const
{
    return _d->date1904;
}
