// A large sheet is scanned by several threads in chunks cut where rows begin. Whatever the
// sheet holds, the rows handed on, their values, their order and the error that ends a read
// must be those of a read on one thread. (dumpSheet() and readAll() read every workbook of the
// tests both ways; the shapes here are those a cut can go wrong on.)

#include "xlsx_test_support.h"

#include <qor_test_support/printers.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace xlsx_test;

namespace {

// Rows r=first.. with a number, a shared string, an inline text and a date each.
QByteArray plainRows(int first, int count)
{
    // The values cycle at different periods (13, 2, 5 and 30), so a row that is lost, doubled or
    // swapped shows up in the dump. Row 4 gives 28 % 13 = 2 in A, shared string 0 in B, "name 4"
    // in C and day serial 45004 in D.
    QByteArray rows;
    for (int r = first; r < first + count; ++r) {
        const QByteArray n = QByteArray::number(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + QByteArray::number(r * 7 % 13)
            + "</v></c><c r=\"B" + n + "\" t=\"s\"><v>" + QByteArray::number(r % 2)
            + "</v></c><c r=\"C" + n + "\" t=\"inlineStr\"><is><t>name " + QByteArray::number(r % 5)
            + "</t></is></c><c r=\"D" + n + "\" s=\"1\"><v>" + QByteArray::number(45000 + r % 30)
            + "</v></c></row>\n";
    }
    return rows;
}

QByteArray workbookOf(const QByteArray &sheet)
{
    // Cells refer to both lists by position from zero: t="s" with 0 is "even" and with 1 is "odd",
    // while s="1" picks the second format, whose number format 14 makes the number a date.
    return makeZip(
        workbookParts({sheet}, sharedStringsXml("<si><t>even</t></si><si><t>odd</t></si>"),
            stylesXml({}, "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>")));
}

QByteArray withRows(const QByteArray &middle)
{
    // `middle` has to fit between rows 40 and 200. Numbers from 41 to 199 keep the order rising,
    // and a lower one ends the read with an error.
    return workbookOf(sheetXml(plainRows(1, 40) + middle + plainRows(200, 40)));
}

// Reads sheet 1 in chunks of `chunkBytes` with `threads` threads.
QStringList dumpInChunks(const QByteArray &bytes, qint64 chunkBytes, int threads)
{
    XlsxLimits limits = inChunks({}, chunkBytes);
    limits.scanThreads = threads;
    auto workbook = XlsxWorkbook::open(bytes, limits);
    // A failure becomes a list of one line, so errors are compared the same way as rows. Rows
    // dumped before a read failed are dropped.
    if (!workbook)
        return {u"error: "_s + workbook.error()};
    SheetDump dump;
    if (auto error = workbook.value().readSheet(0, dump))
        return {u"error: "_s + *error};
    return dump.lines;
}

TEST(ChunkedRead, AWrittenWorkbookReadsTheSameInChunksOfEverySize)
{
    const QByteArray bytes = withRows(plainRows(41, 150));
    const QStringList serial = dumpSheet(bytes, 0, onOneThread({}));
    // The count is 40 + 150 + 40 rows. It has to be an ASSERT, because a failed read would leave a
    // single error line and the index below would run past the end.
    ASSERT_EQ(serial.size(), 230);
    EXPECT_EQ(serial[3], u"3: A=2 B=even C=name 4 D=2023-03-19"_s);
    // A row here takes about 155 bytes. The sizes therefore run from far below one row, through
    // just under one and some 26 rows, to more than the whole sheet of roughly 35 KB.
    for (const qint64 chunk : {qint64(1), qint64(150), qint64(4096), qint64(1) << 20}) {
        for (const int threads : {2, 4}) {
            EXPECT_EQ(dumpInChunks(bytes, chunk, threads), serial)
                << chunk << " bytes, " << threads << " threads";
        }
    }
}

TEST(ChunkedRead, CutsWhereNoRowOfTheTableBeginsReadAsOnOneThread)
{
    // Each shape sits between rows that are cut apart; a "<row" that is not a row of the cell
    // table must never start a chunk's rows. dumpSheet() fails the test where the read in
    // chunks differs.
    struct Shape
    {
        const char *name;
        QByteArray sheet;
        QString ending; // the dump's last line
    };
    const QByteArray rest = plainRows(200, 40);
    const std::vector<Shape> shapes = {
        {"comment", withRows("<!-- <row r=\"150\"><c r=\"A150\"><v>9</v></c></row> -->"),
            u"238: A=9 B=odd C=name 4 D=2023-04-13"_s},
        {"CDATA in a cell's text",
            withRows("<row r=\"150\"><c r=\"A150\" t=\"inlineStr\"><is><t><![CDATA[<row r=\"151\">"
                     "]]></t></is></c></row>"),
            u"238: A=9 B=odd C=name 4 D=2023-04-13"_s},
        {"processing instruction", withRows("<?keep <row r=\"150\"> ?>"),
            u"238: A=9 B=odd C=name 4 D=2023-04-13"_s},
        {"element of a cell",
            withRows("<row r=\"150\"><c r=\"A150\"><extLst><row r=\"151\"/>"
                     "</extLst><v>4</v></c></row>"),
            u"238: A=9 B=odd C=name 4 D=2023-04-13"_s},
        {"rows after the table",
            workbookOf(QByteArray("<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas."
                                  "openxmlformats.org/spreadsheetml/2006/main\"><sheetData>")
                + plainRows(1, 40) + "</sheetData><extLst>" + plainRows(300, 20)
                + "</extLst></worksheet>"),
            u"39: A=7 B=even C=name 0 D=2023-03-25"_s},
        {"rows without numbers",
            workbookOf(sheetXml(
                plainRows(1, 30) + QByteArray("<row><c><v>1</v></c></row>\n").repeated(40) + rest)),
            u"238: A=9 B=odd C=name 4 D=2023-04-13"_s},
        {"rows out of order across a cut",
            withRows(plainRows(100, 30) + "<row r=\"20\"><c r=\"A20\"><v>1</v></c></row>"),
            u"error: rows out of order in sheet 1 (row 20 after row 129)"_s},
        {"a row past the last one across a cut",
            workbookOf(sheetXml(
                plainRows(1048500, 40) + QByteArray("<row><c><v>1</v></c></row>\n").repeated(40))),
            u"error: too many rows in sheet 1 (more than 1048576)"_s},
        {"XML error far down", withRows("<row r=\"150\"><c r=\"A150\"><v>1</c></row>"),
            u"error: XML error in sheet 1 at line 44: mismatched tag"_s},
        {"a sheet cut short", workbookOf(sheetXml(plainRows(1, 40)).chopped(40)),
            u"error: XML error in sheet 1 at line 43: unclosed token"_s},
    };
    for (const Shape &shape : shapes) {
        const QStringList dump = dumpSheet(shape.sheet);
        // Guards back(), which must not be called on an empty list.
        ASSERT_FALSE(dump.isEmpty()) << shape.name;
        EXPECT_EQ(dump.back(), shape.ending) << shape.name;
    }
}

TEST(ChunkedRead, ASheetInANamedPrefixIsCutAtItsRows)
{
    // Only the prefix x is bound to the namespace, so an element left without it would not belong
    // to the sheet. "<c " keeps its space because each cell here has attributes.
    const QByteArray rows = plainRows(1, 60)
                                .replace("<row", "<x:row")
                                .replace("</row", "</x:row")
                                .replace("<c ", "<x:c ")
                                .replace("</c>", "</x:c>")
                                .replace("<v>", "<x:v>")
                                .replace("</v>", "</x:v>")
                                .replace("<is>", "<x:is>")
                                .replace("</is>", "</x:is>")
                                .replace("<t>", "<x:t>")
                                .replace("</t>", "</x:t>");
    const QByteArray bytes = workbookOf(
        "<?xml version=\"1.0\"?>\n<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/"
        "spreadsheetml/2006/main\"><x:sheetData>"
        + rows + "</x:sheetData></x:worksheet>");
    const QStringList dump = dumpSheet(bytes);
    ASSERT_EQ(dump.size(), 60);
    EXPECT_EQ(dump.back(), u"59: A=4 B=even C=name 0 D=2023-03-15"_s);
}

TEST(ChunkedRead, RowsReachTheVisitorOnTheCallingThreadAndItsFailuresStopTheRead)
{
    class Visitor : public XlsxRowVisitor
    {
    public:
        // The row is counted before the throw, so `rows` includes the one that failed.
        void row(int sheetRow, const std::vector<XlsxCell> &) override
        {
            if (std::this_thread::get_id() != caller)
                ++elsewhere;
            ++rows;
            if (sheetRow == throwAt)
                throw std::runtime_error("the visitor failed");
        }
        [[nodiscard]] bool cancelled() const override { return rows >= cancelAfter; }

        // Taken when the visitor is constructed, so it must be created on the thread that calls
        // readSheet().
        std::thread::id caller = std::this_thread::get_id();
        int rows = 0;
        int elsewhere = 0;
        int throwAt = -1;
        int cancelAfter = 1 << 30;
    };
    // 3000 rows of about 160 bytes come to some 480 KB, which leaves many chunks of 4096 bytes
    // still to come when a visitor stops halfway.
    const QByteArray bytes = workbookOf(sheetXml(plainRows(1, 3000)));
    auto workbook = XlsxWorkbook::open(bytes, inChunks({}, 4096));
    ASSERT_TRUE(workbook);

    Visitor all;
    EXPECT_EQ(workbook.value().readSheet(0, all), std::nullopt);
    EXPECT_EQ(all.rows, 3000);
    EXPECT_EQ(all.elsewhere, 0);

    Visitor throwing;
    throwing.throwAt = 1500;
    EXPECT_THROW((void)workbook.value().readSheet(0, throwing), std::runtime_error);
    // sheetRow counts from zero, so rows 0 to 1500 were delivered and none after the throw.
    EXPECT_EQ(throwing.rows, 1501);

    // This reads the workbook that the exception has just interrupted, so it also needs that read
    // to have left it usable.
    Visitor cancelling;
    cancelling.cancelAfter = 1000;
    EXPECT_EQ(workbook.value().readSheet(0, cancelling), std::optional(u"cancelled"_s));
    // Just an upper bound: the read may hand on some rows past the 1000th before it asks
    // cancelled() again.
    EXPECT_LT(cancelling.rows, 3000);
}

} // namespace
