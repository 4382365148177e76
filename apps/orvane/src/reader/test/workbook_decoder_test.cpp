#include <reader/workbook_decoder.h>

#include <qor_test_support/printers.h>
#include <qor_test_support/temp_dir.h>

#include <gtest/gtest.h>

#include <QFile>

#include <xlsxwriter.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class WorkbookDecoderTest : public TempDirTest
{
protected:
    QByteArray workbook(const std::function<void(lxw_worksheet *)> &fill)
    {
        const QString path = tempPath(u"book.xlsx"_s);
        lxw_workbook *wb = workbook_new(path.toUtf8().constData());
        fill(workbook_add_worksheet(wb, "Data"));
        EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    std::atomic_bool _cancelled {false};
};

TEST_F(WorkbookDecoderTest, FilledPositionsCountTowardTheBudget)
{
    // One cell in the last column of each row: a few kilobytes of file, but every row is
    // 16,384 values once its absent positions are filled in.
    const QByteArray bytes = workbook([](lxw_worksheet *sheet) {
        for (lxw_row_t row = 0; row <= 2000; ++row)
            worksheet_write_number(sheet, row, 16383, row, nullptr);
    });
    ImportedValues values;
    EXPECT_EQ(decodeWorkbook(bytes, false, values, _cancelled, 16 << 20),
        std::optional(u"too large: reading it needs more than 16 MB of memory"_s));
    EXPECT_LT(std::size_t(values.size()), std::size_t(16 << 20) / sizeof(ImportedValue));

    // The header row alone fits, filled in.
    ImportedValues headers;
    EXPECT_EQ(decodeWorkbook(bytes, true, headers, _cancelled, 16 << 20), std::nullopt);
    ASSERT_EQ(headers.size(), 16384);
    EXPECT_EQ(headers.front().value(), QString());
    EXPECT_EQ(headers.back().value(), u"0"_s);
}

TEST_F(WorkbookDecoderTest, AHighlyCompressibleWorkbookIsReadWithinTheMachinesBudget)
{
    // Formula results of 1,000 characters in 40,000 rows: a file of well under a megabyte
    // whose texts hold 80 MB. It was refused as "too large: reading it needs more than 64 MB"
    // on any machine, as it holds more than 64 times its file; what it inflates to bounds it.
    const QByteArray text = QByteArray(980, 'w') + " delivered";
    const QByteArray bytes = workbook([&](lxw_worksheet *sheet) {
        worksheet_write_string(sheet, 0, 0, "Status", nullptr);
        for (lxw_row_t row = 1; row <= 40000; ++row)
            worksheet_write_formula_str(
                sheet, row, 0, "=REPT(\"w\",980)&\" delivered\"", nullptr, text.constData());
    });
    ASSERT_LT(bytes.size(), 1 << 20);
    ImportedValues values;
    EXPECT_EQ(decodeWorkbook(bytes, false, values, _cancelled, qint64(6) << 30), std::nullopt);
    ASSERT_EQ(values.size(), 40001);
    EXPECT_EQ(values.back().value(), QString::fromLatin1(text));

    // A file that inflates to little and would hold much is still refused at once: one cell
    // in the last column of each row fills 16,384 values a row, 1 GB in all.
    const QByteArray bomb = workbook([](lxw_worksheet *sheet) {
        for (lxw_row_t row = 0; row < 4000; ++row)
            worksheet_write_number(sheet, row, 16383, row, nullptr);
    });
    ImportedValues filled;
    EXPECT_EQ(decodeWorkbook(bomb, false, filled, _cancelled, qint64(6) << 30),
        std::optional(u"too large: reading it needs more than 64 MB of memory"_s));
}

TEST_F(WorkbookDecoderTest, PresentCellWithEmptyResultIsNotAnAbsentPosition)
{
    const QByteArray bytes = workbook([](lxw_worksheet *sheet) {
        worksheet_write_string(sheet, 0, 0, "a", nullptr);
        worksheet_write_string(sheet, 0, 1, "b", nullptr);
        worksheet_write_string(sheet, 0, 2, "c", nullptr);
        worksheet_write_formula_str(sheet, 1, 1, "=IF(A1=\"a\",\"\",\"x\")", nullptr, "");
        worksheet_write_number(sheet, 1, 2, 3, nullptr);
    });
    ImportedValues values;
    ASSERT_EQ(decodeWorkbook(bytes, false, values, _cancelled), std::nullopt);
    ASSERT_EQ(values.size(), 6); // the header row, then the data row
    EXPECT_EQ(values[3].value(), QString()); // absent
    EXPECT_EQ(values[4].value(), u"null"_s); // there, without a value
    EXPECT_EQ(values[5].value(), u"3"_s);
}

TEST_F(WorkbookDecoderTest, CancelledReadEndsWithoutAnswer)
{
    const QByteArray bytes
        = workbook([](lxw_worksheet *sheet) { worksheet_write_string(sheet, 0, 0, "a", nullptr); });
    _cancelled = true;
    ImportedValues values;
    EXPECT_EQ(decodeWorkbook(bytes, true, values, _cancelled), std::optional(u"cancelled"_s));
}

} // namespace
