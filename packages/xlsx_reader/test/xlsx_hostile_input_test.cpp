/*
 * Feeds the workbook reader damaged, oversized and malformed input and checks that each read ends
 * in a workbook or in an expected error text. Small builders assemble a zip in memory from parts,
 * then some of them patch its bytes, so a case differs from a readable workbook in one chosen way.
 * A parameterized suite compares complete error texts, separate tests drive readSheet with
 * visitors that cancel or throw, and two sweeps flip single bits or cut the file short. The
 * builders that cache their bytes hand out copies, so no test can alter another's input.
 */
#include "xlsx_test_support.h"

#include <qor_test_support/printers.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace xlsx_test;

namespace {

QByteArray sampleWorkbook()
{
    // Built on first use and kept for later calls. The temporary directory goes away when the
    // lambda returns, so the bytes are what must be kept, not the path.
    static const QByteArray bytes = [] {
        QTemporaryDir dir;
        return writeSampleWorkbook(dir.filePath(u"sample.xlsx"_s));
    }();
    return bytes;
}

QByteArray oneSheet(const QByteArray &rows, const QByteArray &sharedStrings = {})
{
    return makeZip(workbookParts({sheetXml(rows)}, sharedStrings));
}

std::vector<Part> without(std::vector<Part> parts, const std::string &name)
{
    // A name that matches no part removes nothing and leaves the workbook whole, so the name must
    // be spelled exactly as the builder writes it.
    std::erase_if(parts, [&name](const Part &part) { return part.name == name; });
    return parts;
}

// Starts from the default limits and lets the callback alter them, so a case states just the limit
// it is about. A plain function pointer is enough because the lambdas passed in capture nothing.
XlsxLimits limits(void (*change)(XlsxLimits &))
{
    XlsxLimits limits;
    change(limits);
    return limits;
}

// Changes the uncompressed size a zip declares for one entry, in its local header and in the
// central directory, the way a crafted bomb understates it.
QByteArray withDeclaredSize(QByteArray bytes, const QByteArray &name, quint32 size)
{
    // Zip numbers are little-endian, so the lowest byte goes first: a size of 100 is written as 64
    // 00 00 00 in hex.
    const auto put = [&bytes](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xff);
    };
    // Going through uchar keeps bytes of 0x80 and above from turning negative and spoiling the
    // combined value. The shift binds tighter than the OR, so just the second byte moves up.
    const auto u16
        = [&bytes](qsizetype at) { return int(uchar(bytes[at])) | int(uchar(bytes[at + 1])) << 8; };
    // A local header holds the uncompressed size at offset 22, the name length at 26 and the name
    // itself from 30. The search finds signatures anywhere in the bytes, and comparing the name
    // keeps other entries unchanged.
    for (qsizetype at = bytes.indexOf("PK\x03\x04"); at >= 0;
         at = bytes.indexOf("PK\x03\x04", at + 4)) {
        if (bytes.mid(at + 30, u16(at + 26)) == name)
            put(at + 22, size);
    }
    // The central directory repeats the size with a different layout: size at offset 24, name
    // length at 28, name from 46. Both copies are changed so that they agree and the false size
    // cannot show up as a mismatch between them.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0;
         at = bytes.indexOf("PK\x01\x02", at + 4)) {
        if (bytes.mid(at + 46, u16(at + 28)) == name)
            put(at + 24, size);
    }
    return bytes;
}

// Makes an entry's compressed data invalid from its first byte (a reserved block type), so
// any attempt to inflate it fails at once.
QByteArray withDataDamagedFromTheStart(QByteArray bytes, const QByteArray &name)
{
    const auto u16
        = [&bytes](qsizetype at) { return int(uchar(bytes[at])) | int(uchar(bytes[at + 1])) << 8; };
    for (qsizetype at = bytes.indexOf("PK\x03\x04"); at >= 0;
         at = bytes.indexOf("PK\x03\x04", at + 4)) {
        // The data follows the 30 fixed bytes, the name and the extra field, whose length is at
        // offset 28. The low three bits of 0xff mark a final block of type 3, which deflate
        // reserves. The headers stay as they were, so the declared size is still the true one.
        if (bytes.mid(at + 30, u16(at + 26)) == name)
            bytes[at + 30 + u16(at + 26) + u16(at + 28)] = char(0xff);
    }
    return bytes;
}

QByteArray zipBomb()
{
    // Cached because several cases start from it and building it means compressing 64 MB each
    // time. The patching helpers take their argument by value and leave this copy untouched.
    static const QByteArray bytes = [] {
        QByteArray sheet = sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
        // 64 << 20 is 67,108,864 spaces. Whitespace between elements keeps the XML well formed and
        // packs very small, so size is the single thing wrong with the sheet.
        sheet.insert(sheet.indexOf("<sheetData>"), QByteArray(64 << 20, ' '));
        return makeZip(workbookParts({sheet}));
    }();
    return bytes;
}

struct BrokenCase
{
    // Becomes the last part of the test's name, so it must be unique in the suite and made of
    // letters and digits.
    const char *name;
    // A function rather than ready bytes, so the workbook is built when its test runs and not
    // while the tests are being registered.
    std::function<QByteArray()> make;
    XlsxLimits limits;
    const char *error;
};

class BrokenWorkbook : public ::testing::TestWithParam<BrokenCase>
{
};

TEST_P(BrokenWorkbook, FailsWithItsReasonInWords)
{
    // The entire text is compared, including sheet numbers, cell names and limits, so rewording a
    // message in the reader means changing the case here too.
    EXPECT_EQ(readAll(GetParam().make(), GetParam().limits), QString::fromUtf8(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(Inputs, BrokenWorkbook,
    ::testing::Values(BrokenCase {"Empty", [] { return QByteArray(); }, {}, "empty file"},
        BrokenCase {"NotAZip", [] { return QByteArray("name,count\nApple,12\n"); }, {},
            "not an .xlsx workbook"},
        BrokenCase {"ZipWithoutWorkbook",
            [] {
                return makeZip({{"readme.txt", "hello"}});
            },
            {}, "not an .xlsx workbook"},
        BrokenCase {"OtherOfficeDocument",
            [] {
                // The package does name a main document, so the refusal has to come from what that
                // document is and not from the relationship being absent.
                return makeZip(
                    {{"_rels/.rels",
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                         "2006/relationships\"><Relationship Id=\"r\" Type=\"http://"
                         "schemas.openxmlformats.org/officeDocument/2006/relationships/"
                         "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
                        {"word/document.xml", "<w:document xmlns:w=\"urn:w\"/>"}});
            },
            {}, "not an .xlsx workbook"},
        BrokenCase {"CutInHalf",
            [] {
                const QByteArray whole = sampleWorkbook();
                // A zip keeps its central directory at the end, so the first half has entries but
                // no directory to find them by.
                return whole.left(whole.size() / 2);
            },
            {}, "truncated"},
        BrokenCase {"BadXmlInSecondSheet",
            [] {
                return makeZip(workbookParts({sheetXml("<row r=\"1\"/>"),
                    sheetXml("<row r=\"1\">\n<c r=\"A1\"><v>1</v></row>")}));
            },
            {}, "XML error in sheet 2 at line 5: mismatched tag"},
        BrokenCase {"BadXmlInSharedStrings",
            [] { return oneSheet("", sharedStringsXml("<si><t>a</si>")); }, {},
            "XML error in shared strings at line 2: mismatched tag"},
        BrokenCase {"MissingSheetPart",
            [] {
                return makeZip(without(
                    workbookParts({sheetXml(""), sheetXml("")}), "xl/worksheets/sheet2.xml"));
            },
            {}, "missing part xl/worksheets/sheet2.xml"},
        BrokenCase {"MissingWorkbookRelationships",
            [] {
                return makeZip(
                    without(workbookParts({sheetXml("")}), "xl/_rels/workbook.xml.rels"));
            },
            {}, "missing part xl/_rels/workbook.xml.rels"},
        BrokenCase {"SharedStringIndexOutOfRange",
            [] {
                // One shared string exists, so index 0 in A1 is good and index 5 in B1 is not. The
                // message must name B1.
                return oneSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                "<c r=\"B1\" t=\"s\"><v>5</v></c></row>",
                    sharedStringsXml("<si><t>only</t></si>"));
            },
            {}, "shared string index \"5\" out of range in sheet 1 (cell B1)"},
        BrokenCase {"EntityDeclaration",
            [] {
                QByteArray sheet = sheetXml("<row r=\"1\"><c r=\"A1\" t=\"str\">"
                                            "<v>&a;&a;</v></c></row>");
                sheet.insert(sheet.indexOf("<worksheet"),
                    "<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaa\">]>\n");
                return makeZip(workbookParts({sheet}));
            },
            {}, "XML error in sheet 1 at line 2: document type declarations are not allowed"},
        // An external declaration cannot be read, and an entity it might define must not
        // quietly read as nothing.
        BrokenCase {"ExternalDocumentType",
            [] {
                QByteArray sheet = sheetXml("<row r=\"1\"><c r=\"A1\" t=\"str\">"
                                            "<v>x&a;y</v></c></row>");
                sheet.insert(sheet.indexOf("<worksheet"),
                    "<!DOCTYPE worksheet SYSTEM \"http://127.0.0.1/sheet.dtd\">\n");
                return makeZip(workbookParts({sheet}));
            },
            {}, "XML error in sheet 1 at line 2: document type declarations are not allowed"},
        BrokenCase {"NestedTooDeep",
            [] {
                // The closing tags balance the 300 opening ones, so depth is the only fault in the
                // XML.
                return oneSheet("<row>" + QByteArray("<x>").repeated(300)
                    + QByteArray("</x>").repeated(300) + "</row>");
            },
            {}, "XML error in sheet 1 at line 4: elements nested too deep"},
        BrokenCase {"ChecksumMismatch",
            [] {
                QByteArray bytes = makeZip(
                    workbookParts({sheetXml("<row r=\"1\"><c r=\"A1\"><v>12</v></c></row>")}),
                    true);
                // The entries were stored uncompressed, so the cell's text can be found in the zip
                // itself. Skipping the three characters of the opening tag turns 12 into 72, which
                // is still valid XML, so only the checksum can tell.
                bytes[bytes.indexOf("<v>12</v>") + 3] = '7';
                return bytes;
            },
            {}, "damaged (xl/worksheets/sheet1.xml)"},
        BrokenCase {"BadRowNumber", [] { return oneSheet("<row r=\"x\"/>"); }, {},
            "bad row number \"x\" in sheet 1"},
        BrokenCase {"ReferenceWithoutColumn",
            [] { return oneSheet("<row><c r=\"1\"><v>1</v></c></row>"); }, {},
            "bad cell reference \"1\" in sheet 1"},
        BrokenCase {"ReferenceToRowZero",
            [] { return oneSheet("<row><c r=\"A0\"><v>1</v></c></row>"); }, {},
            "bad cell reference \"A0\" in sheet 1"},
        BrokenCase {"ColumnPastTheLastOne",
            [] { return oneSheet("<row><c r=\"ZZZZZZ1\"><v>1</v></c></row>"); }, {},
            "too many columns in sheet 1 (more than 16384)"},
        BrokenCase {"TooManyColumns",
            [] { return oneSheet("<row><c r=\"C1\"><v>1</v></c><c><v>2</v></c></row>"); },
            limits([](XlsxLimits &l) { l.maxColumns = 3; }),
            "too many columns in sheet 1 (more than 3)"},
        BrokenCase {"TooManyRows", [] { return oneSheet("<row r=\"2\"/><row/>"); },
            limits([](XlsxLimits &l) { l.maxRows = 2; }), "too many rows in sheet 1 (more than 2)"},
        BrokenCase {"TooManyCells",
            [] {
                // Neither row exceeds three cells alone. The fourth cell, in the second row,
                // passes the limit, so the count has to carry on from row to row.
                return oneSheet("<row><c><v>1</v></c><c><v>2</v></c></row>"
                                "<row><c><v>3</v></c><c><v>4</v></c></row>");
            },
            limits([](XlsxLimits &l) { l.maxCells = 3; }),
            "too many cells in the workbook (more than 3)"},
        BrokenCase {"CellTextTooLong",
            [] {
                // Each piece has three characters and would fit in five. Joined they make six, so
                // the limit has to apply to the whole text of the cell.
                return oneSheet("<row><c t=\"inlineStr\"><is><t>abc</t><r><t>def</t></r>"
                                "</is></c></row>");
            },
            limits([](XlsxLimits &l) { l.maxTextLength = 5; }),
            "text too long in sheet 1 (more than 5 characters)"},
        BrokenCase {"SharedStringTooLong",
            [] { return oneSheet("", sharedStringsXml("<si><t>abcdef</t></si>")); },
            limits([](XlsxLimits &l) { l.maxTextLength = 5; }),
            "text too long in shared strings (more than 5 characters)"},
        BrokenCase {"ZipBomb", zipBomb,
            limits([](XlsxLimits &l) { l.maxDecompressedBytes = 1 << 20; }),
            "file too large when decompressed (zip bomb?)"},
        BrokenCase {"ZipBombThatUnderstatesItsSize",
            [] { return withDeclaredSize(zipBomb(), "xl/worksheets/sheet1.xml", 100); },
            limits([](XlsxLimits &l) { l.maxDecompressedBytes = 1 << 20; }),
            "file too large when decompressed (zip bomb?)"},
        // Refused on its declared size alone: inflating it would have found the damage.
        BrokenCase {"ZipBombDeclaringMoreThanTheBudgetIsNotInflated",
            [] { return withDataDamagedFromTheStart(zipBomb(), "xl/worksheets/sheet1.xml"); },
            limits([](XlsxLimits &l) { l.maxDecompressedBytes = 1 << 20; }),
            "file too large when decompressed (zip bomb?)"},
        // Well within the budget, but it yields more than it said it would.
        BrokenCase {"PartInflatingPastItsDeclaredSize",
            [] { return withDeclaredSize(zipBomb(), "xl/worksheets/sheet1.xml", 100); }, {},
            "file too large when decompressed (zip bomb?)"}),
    [](const ::testing::TestParamInfo<BrokenCase> &info) { return std::string(info.param.name); });

// The sheet has three cells. The first read uses three of the five allowed, and the second would
// bring the total to six, so the count must belong to the workbook and not start again with each
// read.
TEST(WorkbookLimits, CountCellsOverEveryReadOfTheWorkbook)
{
    XlsxLimits limits;
    limits.maxCells = 5;
    auto workbook = XlsxWorkbook::open(
        oneSheet("<row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>"), limits);
    ASSERT_TRUE(workbook);
    SheetDump first;
    EXPECT_EQ(workbook.value().readSheet(0, first), std::nullopt);
    SheetDump second;
    EXPECT_EQ(workbook.value().readSheet(0, second),
        std::optional(u"too many cells in the workbook (more than 5)"_s));
}

class CancelAfterRows : public XlsxRowVisitor
{
public:
    explicit CancelAfterRows(int rows)
        : _rows(rows)
    { }
    void row(int, const std::vector<XlsxCell> &) override { ++seen; }
    // The answer depends on the rows delivered so far, so a limit of 0 reports cancelled before
    // any row has arrived.
    [[nodiscard]] bool cancelled() const override { return seen >= _rows; }
    int seen = 0;

private:
    int _rows;
};

TEST(WorkbookLimits, CancelledVisitorStopsTheRead)
{
    const QByteArray bytes
        = oneSheet(QByteArray("<row><c><v>1</v></c><c><v>2</v></c></row>").repeated(20000));
    auto workbook = XlsxWorkbook::open(bytes);
    ASSERT_TRUE(workbook);
    CancelAfterRows soon(10);
    EXPECT_EQ(workbook.value().readSheet(0, soon), std::optional(u"cancelled"_s));
    // The reader may deliver some rows after the tenth before it notices, so the bound is loose,
    // yet far below the 20,000 rows in the sheet.
    EXPECT_LT(soon.seen, 2000);
    CancelAfterRows atOnce(0);
    EXPECT_EQ(workbook.value().readSheet(0, atOnce), std::optional(u"cancelled"_s));
    // No row may arrive at all, so the reader has to ask about cancelling before it hands over the
    // first one. This also reads again from a workbook whose previous read was cancelled.
    EXPECT_EQ(atOnce.seen, 0);
}

class ThrowingVisitor : public XlsxRowVisitor
{
public:
    void row(int, const std::vector<XlsxCell> &) override { throw std::runtime_error("full"); }
};

// The visitor runs inside the XML parser's callbacks; its exception must still reach the
// caller intact instead of unwinding through the parser.
TEST(WorkbookLimits, VisitorExceptionReachesTheCaller)
{
    auto workbook = XlsxWorkbook::open(oneSheet("<row><c><v>1</v></c></row><row/>"));
    ASSERT_TRUE(workbook);
    ThrowingVisitor visitor;
    EXPECT_THROW((void)workbook.value().readSheet(0, visitor), std::runtime_error);
}

// Whatever a damaged file holds, the reader ends in a workbook or in one of its own errors.
bool isCleanOutcome(const QString &error)
{
    // Matched as prefixes, because many messages go on with a sheet, a cell or a number. An error
    // text that begins in a new way has to be added here before the sweeps below accept it.
    static const QStringList families
        = {u"empty file"_s, u"damaged ("_s, u"truncated"_s, u"not an .xlsx workbook"_s,
            u"XML error in "_s, u"missing part "_s, u"bad cell reference "_s, u"bad row number "_s,
            u"too many "_s, u"shared string index "_s, u"unsupported compression ("_s,
            u"encrypted part ("_s, u"file too large when decompressed"_s, u"text too long "_s,
            u"rows out of order "_s, u"too large: "_s};
    // An empty text means the read succeeded, which is a fair result when the damage changes
    // nothing the reader checks.
    if (error.isEmpty())
        return true;
    for (const QString &family : families) {
        if (error.startsWith(family))
            return true;
    }
    return false;
}

TEST(DamagedWorkbook, FlippedOrCutZipBytesEndCleanly)
{
    const QByteArray original = sampleWorkbook();
    for (qsizetype at = 0; at < original.size(); ++at) {
        QByteArray bytes = original;
        // Flips one bit per byte, moving through the eight positions: byte 10 has bit 2 flipped,
        // since 10 % 8 is 2. That touches every byte without running all eight flips on each.
        bytes[at] = char(bytes[at] ^ (1 << (at % 8)));
        const QString outcome = readAll(bytes);
        ASSERT_TRUE(isCleanOutcome(outcome)) << "flip at " << at << ": " << outcome.toStdString();
    }
    for (qsizetype length = 0; length < original.size(); length += 7) {
        const QString outcome = readAll(original.left(length));
        // Unlike a flip, a cut may never read as success. Lengths start at 0, the empty file, and
        // stay below the full size, so the end of the zip is lost each time.
        ASSERT_FALSE(outcome.isEmpty()) << "cut at " << length;
        ASSERT_TRUE(isCleanOutcome(outcome))
            << "cut at " << length << ": " << outcome.toStdString();
    }
}

// Inside the zip a flip is caught by the checksum; flipping the XML before zipping reaches
// the parsers themselves.
TEST(DamagedWorkbook, FlippedXmlEndsCleanly)
{
    // One small workbook covers many paths at once: shared, inline and phonetic text, styled
    // numbers, booleans, a formula, an ISO date, an error value, the last column XFD and the last
    // row 1048576.
    const std::vector<Part> parts = workbookParts(
        {sheetXml("<row r=\"1\" spans=\"1:4\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                  "<c r=\"B1\" s=\"1\"><v>45356.5</v></c><c r=\"C1\" t=\"inlineStr\"><is><r><t>a"
                  "</t></r><rPh><t>b</t></rPh></is></c><c r=\"D1\" t=\"b\"><v>1</v></c></row>"
                  "<row><c><f>1+1</f><v>2</v></c><c t=\"d\" s=\"2\"><v>2024-03-05T10:00:00</v>"
                  "</c><c r=\"XFD2\" t=\"e\"><v>#N/A</v></c></row>"),
            sheetXml("<row r=\"1048576\"><c r=\"A1048576\" t=\"s\"><v>1</v></c></row>")},
        sharedStringsXml("<si><t>x</t></si><si><r><t>y</t></r><r><t>z</t></r></si><si/>"),
        stylesXml("<numFmt numFmtId=\"164\" formatCode=\"[h]:mm;@\"/>",
            "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"),
        "<workbookPr date1904=\"1\"/>");
    // The undamaged parts must read without error first. Otherwise a failure already present would
    // pass for the effect of a flip.
    ASSERT_EQ(readAll(makeZip(parts, true)), QString());
    for (std::size_t p = 0; p < parts.size(); ++p) {
        for (qsizetype at = 0; at < parts[p].content.size(); ++at) {
            std::vector<Part> damaged = parts;
            QByteArray &content = damaged[p].content;
            content[at] = char(content[at] ^ (1 << (at % 8)));
            // Zipping after the flip gives the entry a checksum that matches its damaged content,
            // so the checksum does not stop the read and the changed XML gets parsed.
            const QString outcome = readAll(makeZip(damaged, true));
            ASSERT_TRUE(isCleanOutcome(outcome))
                << parts[p].name << " flip at " << at << ": " << outcome.toStdString();
        }
    }
}

} // namespace
