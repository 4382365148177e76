// Workbooks written for a test: rows of texts, or header rows over one row of values.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <xlsxwriter.h>

#include <vector>

namespace workbooks_test {

using Rows = std::vector<std::vector<QString>>;

/// Writes one sheet per entry, each cell as its text; an empty text leaves its cell empty.
inline void writeSheets(const QString &path, const std::vector<Rows> &sheets)
{
    lxw_workbook *workbook = workbook_new(path.toUtf8().constData());
    ASSERT_NE(workbook, nullptr);
    for (const Rows &rows : sheets) {
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                if (rows[r][c].isEmpty())
                    continue;
                worksheet_write_string(
                    sheet, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
            }
        }
    }
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}

/// A sheet of a header workbook: its name (null: the default name) and its header row.
struct HeaderSheet
{
    const char *name = nullptr;
    QStringList headers;
};

/// Writes the sheets, each with its header row and below it a row of "value" cells.
inline void writeNamedHeaderSheets(const QString &path, const std::vector<HeaderSheet> &sheets)
{
    lxw_workbook *book = workbook_new(path.toUtf8().constData());
    for (const HeaderSheet &headerSheet : sheets) {
        lxw_worksheet *sheet = workbook_add_worksheet(book, headerSheet.name);
        for (qsizetype column = 0; column < headerSheet.headers.size(); ++column) {
            const QByteArray text = headerSheet.headers[column].toUtf8();
            worksheet_write_string(sheet, 0, lxw_col_t(column), text.constData(), nullptr);
            worksheet_write_string(sheet, 1, lxw_col_t(column), "value", nullptr);
        }
    }
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
}

/// writeNamedHeaderSheets with one sheet of a default name per header row.
inline void writeHeaderSheets(const QString &path, const QList<QStringList> &headerRows)
{
    std::vector<HeaderSheet> sheets;
    for (const QStringList &headers : headerRows)
        sheets.push_back({nullptr, headers});
    writeNamedHeaderSheets(path, sheets);
}

} // namespace workbooks_test
