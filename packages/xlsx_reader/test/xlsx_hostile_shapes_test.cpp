// Small workbooks whose shape, not their size, used to cost gigabytes or minutes, or read as
// success with wrong values. Each must end in its values or in a clear error.

#include "xlsx_test_support.h"

#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <new>

using namespace Qt::Literals::StringLiterals;
using namespace xlsx_test;

namespace {

QByteArray oneStyledSheet(
    const QByteArray &rows, const QByteArray &sharedStrings = {}, const QByteArray &styles = {})
{
    return makeZip(workbookParts({sheetXml(rows)}, sharedStrings, styles));
}

XlsxLimits withBudget(qint64 bytes)
{
    XlsxLimits limits;
    limits.maxHeldBytes = bytes;
    return limits;
}

const QString kTooLarge4 = u"too large: reading it needs more than 4 MB of memory"_s;

// A visitor that keeps every text it is given and says so, as the import's collector does.
class KeepingVisitor : public XlsxRowVisitor
{
public:
    void row(int, const std::vector<XlsxCell> &cells) override
    {
        for (const XlsxCell &cell : cells) {
            texts.push_back(cell.text);
            _held += cell.textBytes + qint64(sizeof(QString));
        }
    }
    [[nodiscard]] qint64 heldBytes() const override { return _held; }
    std::vector<QString> texts;

private:
    qint64 _held = 0;
};

QString readKeeping(const QByteArray &bytes, const XlsxLimits &limits)
{
    auto workbook = XlsxWorkbook::open(bytes, limits);
    if (!workbook)
        return workbook.error();
    for (int i = 0; i < workbook.value().sheetCount(); ++i) {
        KeepingVisitor visitor;
        if (auto error = workbook.value().readSheet(i, visitor))
            return *error;
    }
    return {};
}

TEST(HostileShape, SharedStringIndexBeyondAnyIntegerIsRefused)
{
    // 2^64 and 2^63 once wrapped around to small indexes and read a real string.
    for (const char *index :
        {"18446744073709551616", "9223372036854775808", "99999999999999999999999999999999"}) {
        const QByteArray bytes
            = oneStyledSheet("<row><c r=\"A1\" t=\"s\"><v>" + QByteArray(index) + "</v></c></row>",
                sharedStringsXml("<si><t>zero</t></si>"));
        const QStringList dump = dumpSheet(bytes);
        ASSERT_EQ(dump.size(), 1) << index;
        EXPECT_TRUE(dump.front().startsWith(u"error: shared string index "_s)) << index;
        EXPECT_TRUE(dump.front().contains(u"out of range in sheet 1 (cell A1)"_s)) << index;
    }
}

TEST(HostileShape, RepeatedCellKeepsItsLastValueInLinearTime)
{
    // 20,000 repeats of one reference once re-sorted the row at every repeat.
    const QByteArray repeated = QByteArray("<c r=\"B1\"><v>1</v></c>").repeated(20000);
    EXPECT_EQ(dumpSheet(oneStyledSheet("<row>" + repeated + "<c r=\"B1\"><v>2</v></c></row>")),
        QStringList({u"0: B=2"_s}));
    // Out of order and repeated: one value per column, sorted, the last one given.
    EXPECT_EQ(dumpSheet(oneStyledSheet("<row><c r=\"C1\"><v>1</v></c><c r=\"A1\"><v>2</v></c>"
                                       "<c r=\"C1\"><v>3</v></c><c><v>4</v></c></row>")),
        QStringList({u"0: A=2 C=3 D=4"_s}));
}

TEST(HostileShape, RowGivenAgainOrOutOfOrderIsRefused)
{
    EXPECT_EQ(readAll(oneStyledSheet("<row r=\"5\"><c><v>1</v></c></row><row r=\"3\"/>")),
        u"rows out of order in sheet 1 (row 3 after row 5)"_s);
    EXPECT_EQ(readAll(oneStyledSheet("<row r=\"3\"/><row r=\"3\"><c><v>1</v></c></row>")),
        u"rows out of order in sheet 1 (row 3 after row 3)"_s);
    // A row numbered only by its cells counts the same.
    EXPECT_EQ(
        readAll(oneStyledSheet("<row><c r=\"A4\"><v>1</v></c></row><row><c r=\"A2\"/></row>")),
        u"rows out of order in sheet 1 (row 2 after row 4)"_s);
    // Rows without numbers follow the one before them; a gap is fine.
    EXPECT_EQ(
        dumpSheet(oneStyledSheet("<row r=\"2\"><c><v>1</v></c></row><row><c><v>2</v></c></row>"
                                 "<row r=\"9\"><c><v>3</v></c></row>")),
        QStringList({u"1: A=1"_s, u"2: A=2"_s, u"8: A=3"_s}));
}

TEST(HostileShape, LongAttributeAndCommentReadInLinearTime)
{
    // A long token once took time in the square of its length: the parser re-scanned it
    // from its start with every chunk of 64 KB.
    const QByteArray longText(12 << 20, 'x');
    EXPECT_EQ(
        dumpSheet(oneStyledSheet("<row><c r=\"A1\" x=\"" + longText + "\"><v>1</v></c></row>")),
        QStringList({u"0: A=1"_s}));
    EXPECT_EQ(
        dumpSheet(oneStyledSheet("<!--" + longText + "--><row><c r=\"A1\"><v>2</v></c></row>")),
        QStringList({u"0: A=2"_s}));
    // Far beyond what any workbook holds in one tag: refused.
    const QByteArray huge(64 << 20, 'x');
    EXPECT_EQ(dumpSheet(oneStyledSheet("<row><c r=\"A1\" x=\"" + huge + "\"><v>1</v></c></row>")),
        QStringList(
            {u"error: XML error in sheet 1 at line 4: a tag or comment longer than 16 MB"_s}));
    // A token the budget cannot hold fails as too large.
    EXPECT_EQ(dumpSheet(oneStyledSheet("<!--" + longText + "-->"), 0, withBudget(4 << 20)),
        QStringList({u"error: "_s + kTooLarge4}));
}

TEST(HostileShape, ThousandsOfSheetsOverOnePartOpenTheArchiveOnce)
{
    // 2,000 sheets naming one part, among 20,000 entries: the archive's directory is read
    // once, not once per sheet.
    std::vector<Part> parts = workbookParts({sheetXml("<row><c><v>7</v></c></row>")});
    QByteArray sheets;
    for (int i = 1; i <= 2000; ++i) {
        const QByteArray n = QByteArray::number(i);
        sheets += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId1\"/>";
    }
    for (Part &part : parts) {
        if (part.name == "xl/workbook.xml") {
            const qsizetype from = part.content.indexOf("<sheets>") + 8;
            part.content.replace(from, part.content.indexOf("</sheets>") - from, sheets);
        }
    }
    for (int i = 0; i < 20000; ++i)
        parts.push_back({"padding/" + std::to_string(i), {}});
    auto workbook = XlsxWorkbook::open(makeZip(parts, true));
    ASSERT_TRUE(workbook) << workbook.error().toStdString();
    ASSERT_EQ(workbook.value().sheetCount(), 2000);
    for (int i = 0; i < workbook.value().sheetCount(); ++i) {
        SheetDump dump;
        ASSERT_EQ(workbook.value().readSheet(i, dump), std::nullopt);
        ASSERT_EQ(dump.lines, QStringList({u"0: A=7"_s}));
    }
}

TEST(HostileShape, MemoryHeldCountsTowardTheBudget)
{
    // Shared strings are held as UTF-16, twice their bytes in the file: 3 MB of text fits in
    // 8 MB but not in 4.
    const QByteArray items
        = QByteArray("<si><t>" + QByteArray(1000, 's') + "</t></si>").repeated(3000);
    const QByteArray strings = oneStyledSheet("", sharedStringsXml(items));
    EXPECT_EQ(readAll(strings, withBudget(8 << 20)), QString());
    EXPECT_EQ(readAll(strings, withBudget(4 << 20)), kTooLarge4);

    // One row of inline text: the row itself is held while it is read.
    const QByteArray cells
        = QByteArray("<c t=\"inlineStr\"><is><t>" + QByteArray(1000, 'i') + "</t></is></c>")
              .repeated(3000);
    EXPECT_EQ(readAll(oneStyledSheet("<row>" + cells + "</row>"), withBudget(4 << 20)), kTooLarge4);

    // What the visitor keeps counts too: rows that each fit, but not together.
    const QByteArray rows = QByteArray(
        "<row><c t=\"inlineStr\"><is><t>" + QByteArray(1000, 'r') + "</t></is></c></row>")
                                .repeated(3000);
    EXPECT_EQ(readAll(oneStyledSheet(rows), withBudget(4 << 20)), QString());
    EXPECT_EQ(readKeeping(oneStyledSheet(rows), withBudget(4 << 20)), kTooLarge4);
    EXPECT_EQ(readKeeping(oneStyledSheet(rows), withBudget(16 << 20)), QString());

    // The file itself is held for the whole read.
    EXPECT_EQ(readAll(oneStyledSheet(""), withBudget(100)),
        u"too large: reading it needs more than 0 MB of memory"_s);
}

TEST(HostileShape, ARowIsMeasuredByWhatItsTextsHold)
{
    // 16,384 cells in one row. Their texts are made when the row ends, counted until then as
    // large as they could be (more than 1 MB here): the row must still fail or pass on what
    // they hold. Repeats of one text hold nothing and fit; texts of their own do not.
    struct Case
    {
        const char *what;
        bool distinct;
        QString error;
    };
    for (const Case &c : {Case {"one text repeated", false, QString()},
             Case {"texts of their own", true,
                 u"too large: reading it needs more than 1 MB of memory"_s}}) {
        QByteArray cells;
        for (int i = 0; i < 16384; ++i) {
            cells += "<c t=\"inlineStr\"><is><t>"
                + (c.distinct ? QByteArray::number(100000 + i) : QByteArray("same"))
                + "</t></is></c>";
        }
        EXPECT_EQ(readAll(oneStyledSheet("<row>" + cells + "</row>"), withBudget(1 << 20)), c.error)
            << c.what;
    }
}

TEST(ReadBudget, IsAShareOfTheMachine)
{
    constexpr qint64 mb = qint64(1) << 20;
    constexpr qint64 gb = qint64(1) << 30;
    struct Case
    {
        qint64 physical;
        qint64 budget;
    };
    for (const Case &c : {Case {4 * gb, 1 * gb}, Case {8 * gb, 2 * gb}, Case {32 * gb, 8 * gb},
             Case {512 * mb, 192 * mb}, Case {256 * mb, 128 * mb}, Case {0, 1 * gb}})
        EXPECT_EQ(xlsxMemoryBudget(c.physical), c.budget) << c.physical / mb << " MB";
    EXPECT_EQ(XlsxLimits {}.maxHeldBytes, xlsxMemoryBudget(physicalMemoryBytes()));
}

TEST(HostileShape, AHighlyCompressibleFileIsBoundByWhatItInflatesTo)
{
    // 40,000 formula results of 1,000 characters pack into a file of well under a megabyte;
    // its sheet inflates to 42 MB and its texts hold 80 MB, more than 64 times the file. It is
    // an honest workbook and reads: what a read may hold follows the bytes the parts really
    // inflate to, not the size of the file.
    const QByteArray rows = QByteArray(
        "<row><c t=\"str\"><f>REPT(\"r\",1000)</f><v>" + QByteArray(1000, 'r') + "</v></c></row>")
                                .repeated(40000);
    const QByteArray file = oneStyledSheet(rows);
    ASSERT_LT(file.size() * 64, qint64(64) << 20);
    auto workbook = XlsxWorkbook::open(file, withBudget(qint64(16) << 30));
    ASSERT_TRUE(workbook) << workbook.error().toStdString();
    KeepingVisitor visitor;
    EXPECT_EQ(workbook.value().readSheet(0, visitor), std::nullopt);
    EXPECT_EQ(visitor.texts.size(), 40000u);
    EXPECT_GT(visitor.heldBytes(), qint64(64) << 20);
}

TEST(HostileShape, RepeatedTextsHoldNoMemoryOfTheirOwn)
{
    // A shared string, or a repeat of a short inline text, shares the text already held.
    const QByteArray rows = QByteArray("<row><c t=\"s\"><v>0</v></c>"
                                       "<c t=\"inlineStr\"><is><t>same</t></is></c></row>")
                                .repeated(50000);
    EXPECT_EQ(readKeeping(oneStyledSheet(rows, sharedStringsXml("<si><t>shared</t></si>")),
                  withBudget(4 << 20)),
        QString());
}

TEST(HostileShape, NumberFormatIdOutsideItsRangeIsIgnored)
{
    // Ids are unsigned 32-bit numbers. One past the range, or not a number, names no format:
    // it once landed on another id (General, or the bound) and made plain numbers dates.
    const QByteArray cells = "<row><c s=\"0\"><v>45000</v></c><c s=\"1\"><v>45000</v></c>"
                             "<c s=\"2\"><v>45000</v></c></row>";
    const QByteArray styles
        = stylesXml("<numFmt numFmtId=\"4294967296\" formatCode=\"yyyy-mm-dd\"/>"
                    "<numFmt numFmtId=\"-1\" formatCode=\"yyyy-mm-dd\"/>"
                    "<numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/>",
            "<xf numFmtId=\"0\"/><xf numFmtId=\"4294967296\"/><xf numFmtId=\"164\"/>");
    EXPECT_EQ(dumpSheet(oneStyledSheet(cells, {}, styles)),
        QStringList({u"0: A=45000 B=45000 C=2023-03-15"_s}));
}

TEST(HostileShape, EmptyValueElementReadsAsPresentWithoutValue)
{
    EXPECT_EQ(
        dumpSheet(oneStyledSheet("<row><c r=\"A1\"><f>B9</f><v></v></c><c r=\"B1\"><v/></c>"
                                 "<c r=\"C1\" t=\"s\"><v> </v></c><c r=\"D1\" t=\"b\"><v/></c>"
                                 "<c r=\"E1\" t=\"str\"><v> </v></c><c r=\"F1\"/></row>",
            sharedStringsXml("<si><t>zero</t></si>"))),
        QStringList({u"0: A=null B=null C=null D=null E=  F=null"_s}));
}

class OutOfMemoryVisitor : public XlsxRowVisitor
{
public:
    void row(int, const std::vector<XlsxCell> &) override { throw std::bad_alloc(); }
};

TEST(HostileShape, AllocationFailureEndsTheReadWithAnError)
{
    auto workbook = XlsxWorkbook::open(oneStyledSheet("<row><c><v>1</v></c></row>"));
    ASSERT_TRUE(workbook);
    OutOfMemoryVisitor visitor;
    EXPECT_EQ(workbook.value().readSheet(0, visitor), std::optional(u"out of memory"_s));
}

} // namespace
