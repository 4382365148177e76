#include "xlsx_test_support.h"

#include <qor_test_support/printers.h>
#include <qor_test_support/temp_dir.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace xlsx_test;

namespace {

constexpr char kStrictMain[] = "http://purl.oclc.org/ooxml/spreadsheetml/main";
constexpr char kStrictRelationships[] = "http://purl.oclc.org/ooxml/officeDocument/relationships";
constexpr char kPackageRelationships[]
    = "http://schemas.openxmlformats.org/package/2006/relationships";

class WrittenWorkbook : public TempDirTest
{
};

TEST_F(WrittenWorkbook, ReadsEveryValueInItsTextForm)
{
    const QByteArray bytes = writeSampleWorkbook(tempPath(u"sample.xlsx"_s));
    auto workbook = XlsxWorkbook::open(bytes);
    ASSERT_TRUE(workbook) << workbook.error().toStdString();
    EXPECT_EQ(workbook.value().sheetNames(), QStringList({u"Data"_s, u"Empty"_s, u"Third"_s}));
    EXPECT_FALSE(workbook.value().uses1904Dates());

    EXPECT_EQ(dumpSheet(bytes, 0),
        QStringList({
            u"0: A=Name B=Count C=Price D=Flag E=Day F=Moment G=Share H=Note"_s,
            u"1: A=Apple B=12 C=3.25 D=true E=2024-03-05 F=2024-03-05T13:45:30 G=0.125 "
            u"H=null"_s,
            u"2: A=Pear B=-3 C=0.1 D=false E=1900-01-01 F=13:45:30.250 G=1e+20 "
            u"H=2"_s,
            u"4: A=Ünicöde ☃ C=0 F=1.5e-07 H=ab AE=Apple"_s,
        }));
    EXPECT_EQ(dumpSheet(bytes, 1), QStringList());
    EXPECT_EQ(dumpSheet(bytes, 2), QStringList({u"0: A=x"_s, u"9: C=42"_s}));
}

TEST_F(WrittenWorkbook, StopsAfterTheLastWantedRow)
{
    const QByteArray bytes = writeSampleWorkbook(tempPath(u"sample.xlsx"_s));
    EXPECT_EQ(dumpSheet(bytes, 0, {}, 0).size(), 1);
    // Row 3 is not stored: the read ends before row 4 without handing it out.
    EXPECT_EQ(dumpSheet(bytes, 0, {}, 3).size(), 3);
    EXPECT_EQ(dumpSheet(bytes, 3), QStringList({u"error: no sheet 4 in the workbook"_s}));
}

// A package laid out unlike the usual one, in the strict namespaces: the main part found
// through the package relationships, sheet targets absolute, with "..", with "." and
// percent-escaped, listed in another order than the workbook's sheet table.
TEST(HandMadeWorkbook, FindsSheetsThroughAnyRelationshipTarget)
{
    const auto sheet = [](const char *value) -> QByteArray {
        return QByteArray("<worksheet xmlns=\"") + kStrictMain + "\"><sheetData><row r=\"1\">"
            + "<c r=\"A1\" t=\"str\"><v>" + value + "</v></c></row></sheetData></worksheet>";
    };
    const QByteArray type = QByteArray(kStrictRelationships) + "/worksheet";
    const std::vector<Part> parts = {
        {"_rels/.rels",
            QByteArray("<Relationships xmlns=\"") + kPackageRelationships
                + "\"><Relationship Id=\"x\" Type=\"" + kStrictRelationships
                + "/officeDocument\" Target=\"/wb/book.xml\"/></Relationships>"},
        {"wb/book.xml",
            QByteArray("<workbook xmlns=\"") + kStrictMain + "\" xmlns:r=\"" + kStrictRelationships
                + "\"><sheets><sheet name=\"Zweite\" sheetId=\"2\" r:id=\"b\"/>"
                  "<sheet name=\"Erste\" sheetId=\"1\" r:id=\"a\"/>"
                  "<sheet name=\"Dritte\" sheetId=\"3\" r:id=\"c\"/>"
                  "</sheets></workbook>"},
        {"wb/_rels/book.xml.rels",
            QByteArray("<Relationships xmlns=\"") + kPackageRelationships + "\">"
                + "<Relationship Id=\"c\" Type=\"" + type + "\" Target=\"./sheets/./three.xml\"/>"
                + "<Relationship Id=\"a\" Type=\"" + type + "\" Target=\"/wb/sheets/one.xml\"/>"
                + "<Relationship Id=\"b\" Type=\"" + type + "\" Target=\"../data/two%20b.xml\"/>"
                + "</Relationships>"},
        {"wb/sheets/one.xml", sheet("one")},
        {"data/two b.xml", sheet("two")},
        {"wb/sheets/three.xml", sheet("three")},
    };
    const QByteArray bytes = makeZip(parts);
    auto workbook = XlsxWorkbook::open(bytes);
    ASSERT_TRUE(workbook) << workbook.error().toStdString();
    EXPECT_EQ(workbook.value().sheetNames(), QStringList({u"Zweite"_s, u"Erste"_s, u"Dritte"_s}));
    EXPECT_EQ(dumpSheet(bytes, 0), QStringList({u"0: A=two"_s}));
    EXPECT_EQ(dumpSheet(bytes, 1), QStringList({u"0: A=one"_s}));
    EXPECT_EQ(dumpSheet(bytes, 2), QStringList({u"0: A=three"_s}));
}

class KeptCells : public XlsxRowVisitor
{
public:
    void row(int, const std::vector<XlsxCell> &cells) override
    {
        for (const XlsxCell &cell : cells)
            texts.push_back(cell.text);
    }
    std::vector<QString> texts;
};

TEST(HandMadeWorkbook, ReadsEveryKindOfString)
{
    const QByteArray strings = sharedStringsXml(
        "<si><t>plain</t></si>"
        "<si><r><rPr><b/></rPr><t>rich </t></r><r><t xml:space=\"preserve\">text</t></r></si>"
        "<si/>"
        "<si><t>\xe6\xbc\xa2\xe5\xad\x97</t><rPh sb=\"0\" eb=\"2\"><t>kanji</t></rPh>"
        "<phoneticPr fontId=\"1\"/></si>"
        "<si><t xml:space=\"preserve\"> spaced &amp; escaped </t></si>");
    const QByteArray sheet = sheetXml(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c>"
        "<c r=\"E1\" t=\"s\"><v>4</v></c><c r=\"F1\" t=\"s\"><v> 0 </v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>inline</t></is></c>"
        "<c r=\"B2\" t=\"inlineStr\"><is><r><t>in</t></r><r><rPr/><t>line</t></r>"
        "<rPh><t>skipped</t></rPh></is></c>"
        "<c r=\"C2\" t=\"e\"><v>#N/A</v></c>"
        "<c r=\"D2\" t=\"str\"><f>CONCAT(\"a\",\"b\")</f><v>ab</v></c>"
        "<c r=\"E2\" t=\"b\"><v>1</v></c><c r=\"F2\" t=\"str\"><f>\"\"</f><v></v></c></row>");
    const QByteArray bytes = makeZip(workbookParts({sheet}, strings));
    EXPECT_EQ(dumpSheet(bytes),
        QStringList({u"0: A=plain B=rich text C= D=漢字 E= spaced & escaped  F=plain"_s,
            u"1: A=inline B=inline C=#N/A D=ab E=true F=null"_s}));

    // Cells of one shared string share its text rather than each holding a copy, and so do
    // repeats of an inline text.
    auto workbook = XlsxWorkbook::open(bytes);
    ASSERT_TRUE(workbook);
    KeptCells kept;
    ASSERT_EQ(workbook.value().readSheet(0, kept), std::nullopt);
    ASSERT_EQ(kept.texts.size(), 12u);
    EXPECT_EQ(kept.texts[0].constData(), kept.texts[5].constData());
    EXPECT_EQ(kept.texts[6].constData(), kept.texts[7].constData());
}

TEST(HandMadeWorkbook, PlacesCellsAndRowsWithAndWithoutReferences)
{
    const QByteArray sheet = sheetXml(
        // neither the first row nor its cells say where they are
        "<row><c><v>1</v></c><c><v>2</v></c></row>"
        // a cell without a reference follows the one before it, also after a gap
        "<row r=\"3\"><c r=\"B3\"><v>3</v></c><c><v>4</v></c><c r=\"E3\"><v>5</v></c>"
        "<c><v>6</v></c></row>"
        "<row><c><v>7</v></c></row>"
        // out of order and repeated: sorted, the last of a column wins
        "<row r=\"6\"><c r=\"C6\" t=\"str\"><v>first</v></c><c r=\"A6\"><v>8</v></c>"
        "<c r=\"C6\" t=\"str\"><v>last</v></c></row>"
        "<row r=\"7\" spans=\"1:3\"/>"
        // a row without a number takes it from its cells
        "<row><c r=\"B9\"><v>9</v></c></row>"
        // a reference without a row, cells without a value
        "<row r=\"10\"><c r=\"A\"><v>10</v></c><c r=\"B10\" s=\"0\"/><c r=\"C10\" t=\"s\"/></row>");
    EXPECT_EQ(dumpSheet(makeZip(workbookParts({sheet}))),
        QStringList({u"0: A=1 B=2"_s, u"2: B=3 C=4 E=5 F=6"_s, u"3: A=7"_s, u"5: A=8 C=last"_s,
            u"6:"_s, u"8: B=9"_s, u"9: A=10 B=null C=null"_s}));
}

TEST(HandMadeWorkbook, ShowsNumbersByTheirFormat)
{
    const QByteArray styles = stylesXml(
        "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy hh:mm\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"[$-409]mmmm d, yyyy;@\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"[h]:mm\"/>"
        "<numFmt numFmtId=\"167\" formatCode=\"#,##0.00 &quot;days&quot;\"/>"
        "<numFmt numFmtId=\"168\" formatCode=\"h:mm\"/>",
        "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/><xf numFmtId=\"164\"/>"
        "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"167\"/><xf numFmtId=\"10\"/>"
        "<xf numFmtId=\"20\"/><xf numFmtId=\"168\"/><xf numFmtId=\"46\"/>");
    const QByteArray sheet = sheetXml(
        "<row r=\"1\"><c r=\"A1\"><v>45356.75</v></c><c r=\"B1\" s=\"1\"><v>45356.75</v></c>"
        "<c r=\"C1\" s=\"2\"><v>45356.75</v></c><c r=\"D1\" s=\"3\"><v>45356.75</v></c>"
        "<c r=\"E1\" s=\"4\"><v>45356.75</v></c><c r=\"F1\" s=\"5\"><v>1.5</v></c>"
        "<c r=\"G1\" s=\"6\"><v>45356.75</v></c><c r=\"H1\" s=\"7\"><v>0.25</v></c>"
        "<c r=\"I1\" s=\"99\"><v>45356.75</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"d\" s=\"1\"><v>2024-03-05T18:00:00</v></c>"
        "<c r=\"B2\" t=\"d\" s=\"2\"><v>2024-03-05T18:00:00</v></c>"
        "<c r=\"C2\" s=\"1\"><v>-1</v></c><c r=\"D2\" s=\"1\"><v>3000000</v></c>"
        "<c r=\"E2\" t=\"n\" s=\"1\"><v>60</v></c></row>"
        // time-only formats: the time of day, an elapsed time past a day
        "<row r=\"3\"><c r=\"A3\" s=\"8\"><v>0</v></c><c r=\"B3\" s=\"9\"><v>0</v></c>"
        "<c r=\"C3\" s=\"9\"><v>45460.354166666664</v></c><c r=\"D3\" s=\"10\"><v>1.25</v></c>"
        "<c r=\"E3\" s=\"8\"><v>-0.5</v></c>"
        "<c r=\"F3\" t=\"d\" s=\"9\"><v>2024-03-05T18:00:00</v></c></row>");
    EXPECT_EQ(dumpSheet(makeZip(workbookParts({sheet}, {}, styles))),
        QStringList({u"0: A=45356.75 B=2024-03-05 C=2024-03-05T18:00:00 "
                     u"D=2024-03-05T18:00:00 E=2024-03-05 F=36:00:00 "
                     u"G=45356.75 H=0.25 I=45356.75"_s,
            u"1: A=2024-03-05 B=2024-03-05T18:00:00 C=-1 D=3000000 "
            u"E=1900-02-28"_s,
            u"2: A=00:00:00 B=00:00:00 C=08:30:00 D=30:00:00 E=-0.5 F=18:00:00"_s}));

    const QByteArray sheet1904 = sheetXml("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c>"
                                          "<c r=\"B1\" s=\"2\"><v>43894.75</v></c></row>");
    const QByteArray bytes1904
        = makeZip(workbookParts({sheet1904}, {}, styles, "<workbookPr date1904=\"true\"/>"));
    auto workbook = XlsxWorkbook::open(bytes1904);
    ASSERT_TRUE(workbook);
    EXPECT_TRUE(workbook.value().uses1904Dates());
    EXPECT_EQ(dumpSheet(bytes1904), QStringList({u"0: A=1904-01-01 B=2024-03-05T18:00:00"_s}));
}

} // namespace

namespace {

// Characters XML cannot carry are stored as "_xHHHH_" in every kind of text; a text that holds
// such a sequence itself stores its underscore so ("_x005F_").
TEST(HandMadeWorkbook, DecodesEscapedCharactersInEveryKindOfText)
{
    struct Case
    {
        const char *stored;
        QString text;
    };
    const Case cases[] = {
        {"a_x000D_b", u"a\rb"_s},
        {"_x0007_", QString(QChar(0x07))}, // kept as the character the file holds
        {"_x00e9__x00E9_", u"\u00e9\u00e9"_s}, // either case, several in a row
        {"line_x000D__x000A_next", u"line\r\nnext"_s},
        {"_x005F_x000D_", u"_x000D_"_s}, // the sequence itself, as text
        {"_x005F__x005F_", u"__"_s},
        {"end_x0009_", u"end\t"_s},
        {"_xD83D__xDE00_", u"\U0001F600"_s}, // the halves of one character
        {"_xD83D_ alone", u"\uFFFD alone"_s},
        // not escapes: left as they are
        {"_x00D_ _x000G_ _X000D_ x000D_ _x000D", u"_x00D_ _x000G_ _X000D_ x000D_ _x000D"_s},
        {"snake_case_x", u"snake_case_x"_s},
        {"_", u"_"_s},
    };
    for (const Case &c : cases) {
        const QByteArray stored(c.stored);
        const QByteArray sheet = sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                          "<c r=\"B1\" t=\"inlineStr\"><is><t>"
            + stored + "</t></is></c><c r=\"C1\" t=\"str\"><f>A1</f><v>" + stored
            + "</v></c></row>");
        const QByteArray bytes
            = makeZip(workbookParts({sheet}, sharedStringsXml("<si><t>" + stored + "</t></si>")));
        EXPECT_EQ(dumpSheet(bytes),
            QStringList({u"0: A="_s + c.text + u" B="_s + c.text + u" C="_s + c.text}))
            << c.stored;
    }

    // Each run of a rich text is a text of its own: an escape is decoded within its run, and
    // one cut in two by a run's end is no escape.
    const QByteArray runs = "<r><t>a</t></r><r><rPr><b/></rPr><t>_x000D_</t></r><r><t>b_x00</t>"
                            "</r><r><t>0D_</t></r>";
    const QByteArray sheet = sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                      "<c r=\"B1\" t=\"inlineStr\"><is>"
        + runs + "</is></c></row>");
    EXPECT_EQ(dumpSheet(makeZip(workbookParts({sheet}, sharedStringsXml("<si>" + runs + "</si>")))),
        QStringList({u"0: A=a\rb_x000D_ B=a\rb_x000D_"_s}));
}

} // namespace
