/*
 * Builds the workbooks that the reader's tests open. For a hand-made one the XML helpers wrap
 * fragments into whole parts, workbookParts() links the parts through relationships, and makeZip()
 * packs them into bytes, in that order. writeSampleWorkbook() takes another way and lets
 * libxlsxwriter produce a file, which is then read back. Fragments are pasted in as given, so a
 * caller must pass text that is already escaped for XML.
 */
#include "xlsx_test_support.h"

#include <QFile>

#include <xlsxwriter.h>
#include <zip.h>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace xlsx_test {

namespace {

constexpr char kMainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// gtest's ASSERT macros need a function that returns void, which the helpers here are not. The
// exception ends the helper at the first failed step instead.
void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(what);
}

} // namespace

QByteArray makeZip(const std::vector<Part> &parts, bool stored)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    check(buffer != nullptr, "zip buffer");
    // The archive takes over one reference to the buffer and zip_close() releases it. This second
    // reference keeps the written bytes alive so that they can be read back below.
    zip_source_keep(buffer);
    zip_t *zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    check(zip != nullptr, "zip open");
    for (const Part &part : parts) {
        // The last argument 0 means that libzip neither copies nor frees the content. It reads the
        // bytes only in zip_close(), so `parts` must stay unchanged until then.
        zip_source_t *source = zip_source_buffer(
            zip, part.content.constData(), zip_uint64_t(part.content.size()), 0);
        // A second part of the same name replaces the first one, so the archive holds the last
        // content given for a name.
        const zip_int64_t index = zip_file_add(zip, part.name.c_str(), source, ZIP_FL_OVERWRITE);
        check(index >= 0, "zip add");
        if (stored)
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // The entries are compressed and written to the buffer here; before this call there is nothing
    // to read back.
    check(zip_close(zip) == 0, "zip close");

    check(zip_source_open(buffer) == 0, "zip reopen");
    // The size is found by seeking to the end and asking for the position. The seek back to the
    // start is needed because the read begins at the current position.
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    check(zip_source_read(buffer, bytes.data(), zip_uint64_t(size)) == size, "zip read");
    zip_source_close(buffer);
    // Gives up the reference taken by zip_source_keep(), which frees the buffer. The bytes have
    // been copied out by now.
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

QByteArray sheetXml(const QByteArray &rows)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<worksheet xmlns=\"")
        + kMainNamespace + "\">\n<sheetData>\n" + rows + "\n</sheetData>\n</worksheet>\n";
}

QByteArray sharedStringsXml(const QByteArray &items)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"") + kMainNamespace
        + "\">" + items + "</sst>";
}

// A cell's s attribute counts within cellXfs alone. The fixed xf in cellStyleXfs comes first and
// has date format 14, so a reader that counted it too would shift every style by one and show
// cells of s="0" as dates.
QByteArray stylesXml(const QByteArray &numberFormats, const QByteArray &cellFormats)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet xmlns=\"")
        + kMainNamespace + "\"><numFmts>" + numberFormats
        + "</numFmts><cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>" + cellFormats
        + "</cellXfs></styleSheet>";
}

// Three texts must agree for each sheet: the r:id in the workbook, the Id of the relationship, and
// its Target, which is relative to xl/ and names the part. All come from the same n, so sheets[0]
// becomes "S1", rId1 and xl/worksheets/sheet1.xml.
std::vector<Part> workbookParts(const std::vector<QByteArray> &sheets,
    const QByteArray &sharedStrings, const QByteArray &styles, const QByteArray &workbookProperties)
{
    constexpr char kRelationships[]
        = "http://schemas.openxmlformats.org/package/2006/relationships";
    constexpr char kTypes[]
        = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray sheetList;
    QByteArray relationships;
    std::vector<Part> parts;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(qulonglong(i + 1));
        sheetList += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        relationships += "<Relationship Id=\"rId" + n + "\" Type=\"" + kTypes
            + "worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts.push_back({"xl/worksheets/sheet" + n.toStdString() + ".xml", sheets[i]});
    }
    // Empty content leaves out both the part and its relationship, so the workbook has no dangling
    // target. The ids rIdS and rIdT cannot collide with the numbered ones of the sheets.
    if (!sharedStrings.isEmpty()) {
        relationships += QByteArray("<Relationship Id=\"rIdS\" Type=\"") + kTypes
            + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.push_back({"xl/sharedStrings.xml", sharedStrings});
    }
    if (!styles.isEmpty()) {
        relationships += QByteArray("<Relationship Id=\"rIdT\" Type=\"") + kTypes
            + "styles\" Target=\"styles.xml\"/>";
        parts.push_back({"xl/styles.xml", styles});
    }
    parts.push_back({"_rels/.rels",
        QByteArray("<Relationships xmlns=\"") + kRelationships
            + "\"><Relationship Id=\"rId1\" Type=\"" + kTypes
            + "officeDocument\" Target=\"xl/workbook.xml\"/>"
              "</Relationships>"});
    // The properties stand before the sheet list, where the workbook schema places workbookPr with
    // its date1904 attribute.
    parts.push_back({"xl/workbook.xml",
        QByteArray("<workbook xmlns=\"") + kMainNamespace
            + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
              "relationships\">"
            + workbookProperties + "<sheets>" + sheetList + "</sheets></workbook>"});
    parts.push_back({"xl/_rels/workbook.xml.rels",
        QByteArray("<Relationships xmlns=\"") + kRelationships + "\">" + relationships
            + "</Relationships>"});
    return parts;
}

// The tests spell out the text of every cell written here, so a changed value or format needs the
// matching change in their expectations. Rows and columns count from 0, as in the dumps.
QByteArray writeSampleWorkbook(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(file.constData());
    check(workbook != nullptr, "workbook_new");
    lxw_format *day = workbook_add_format(workbook);
    format_set_num_format(day, "yyyy-mm-dd");
    lxw_format *moment = workbook_add_format(workbook);
    format_set_num_format(moment, "yyyy-mm-dd hh:mm:ss");
    lxw_format *precise = workbook_add_format(workbook);
    format_set_num_format(precise, "hh:mm:ss.000");
    lxw_format *builtinDay = workbook_add_format(workbook);
    // This date format is stored by its builtin number alone, with no format code in the style
    // sheet, unlike the custom codes above.
    format_set_num_format_index(builtinDay, 14);
    lxw_format *percent = workbook_add_format(workbook);
    format_set_num_format(percent, "0.00%");
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);

    lxw_worksheet *data = workbook_add_worksheet(workbook, "Data");
    const char *headers[] = {"Name", "Count", "Price", "Flag", "Day", "Moment", "Share", "Note"};
    for (lxw_col_t c = 0; c < 8; ++c)
        worksheet_write_string(data, 0, c, headers[c], bold);

    lxw_datetime march5 = {2024, 3, 5, 0, 0, 0};
    lxw_datetime march5Afternoon = {2024, 3, 5, 13, 45, 30};
    // The quarter second checks that fractions survive: under the `precise` format the cell reads
    // as 13:45:30.250.
    lxw_datetime withMilliseconds = {2024, 3, 5, 13, 45, 30.25};
    lxw_datetime firstDay = {1900, 1, 1, 0, 0, 0};
    worksheet_write_string(data, 1, 0, "Apple", nullptr);
    worksheet_write_number(data, 1, 1, 12, nullptr);
    worksheet_write_number(data, 1, 2, 3.25, nullptr);
    worksheet_write_boolean(data, 1, 3, 1, nullptr);
    worksheet_write_datetime(data, 1, 4, &march5, day);
    worksheet_write_datetime(data, 1, 5, &march5Afternoon, moment);
    worksheet_write_number(data, 1, 6, 0.125, percent);
    // libxlsxwriter ignores a blank cell without a format, so the bold format is what gets this
    // cell stored. It reads as null.
    worksheet_write_blank(data, 1, 7, bold);

    worksheet_write_string(data, 2, 0, "Pear", nullptr);
    worksheet_write_number(data, 2, 1, -3, nullptr);
    worksheet_write_number(data, 2, 2, 0.1, nullptr);
    worksheet_write_boolean(data, 2, 3, 0, nullptr);
    worksheet_write_datetime(data, 2, 4, &firstDay, builtinDay);
    worksheet_write_datetime(data, 2, 5, &withMilliseconds, precise);
    worksheet_write_number(data, 2, 6, 1e20, nullptr);
    // libxlsxwriter does not calculate formulas. The last argument is stored as the result, and
    // that is the value the reader shows.
    worksheet_write_formula_num(data, 2, 7, "=1+1", nullptr, 2);

    // row 3 stays empty
    worksheet_write_string(data, 4, 0,
        "\xc3\x9cnic\xc3\xb6"
        "de \xe2\x98\x83",
        nullptr);
    worksheet_write_number(data, 4, 2, 0, nullptr);
    worksheet_write_number(data, 4, 5, 1.5e-7, nullptr);
    worksheet_write_formula_str(data, 4, 7, "=\"a\"&\"b\"", nullptr, "ab");
    // Column 30 is AE, which leaves a wide gap after column 7 and needs a two-letter reference.
    // The text repeats the one in row 1, so both cells point to the same shared string.
    worksheet_write_string(data, 4, 30, "Apple", nullptr);

    workbook_add_worksheet(workbook, "Empty");

    lxw_worksheet *third = workbook_add_worksheet(workbook, "Third");
    worksheet_write_string(third, 0, 0, "x", nullptr);
    // Rows 1 to 8 are not stored, so the dump of this sheet goes from row 0 straight to row 9.
    worksheet_write_number(third, 9, 2, 42, nullptr);

    // Closing is what writes the file, and it also frees the workbook with its sheets and formats.
    // None of those pointers may be used afterwards, and the file cannot be read earlier.
    check(workbook_close(workbook) == LXW_NO_ERROR, "workbook_close");
    QFile written(path);
    check(written.open(QIODevice::ReadOnly), "reading the written workbook");
    return written.readAll();
}

} // namespace xlsx_test
