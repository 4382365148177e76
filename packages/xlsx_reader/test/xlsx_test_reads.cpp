// The reads of the tests' workbooks, each on one thread and in chunks.

#include "xlsx_test_support.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace xlsx_test {

namespace {

// The numbering has no zero digit, so each round takes its letter from n - 1 and then divides n -
// 1 by 26. Column 30 starts with n = 31: 30 % 26 = 4 gives E, n becomes 1 and gives A, so the
// result is "AE".
QString columnLetters(int column)
{
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace

// A row without cells still leaves a line, "6:" for instance, so an empty row that was handed out
// differs from one that never was.
void SheetDump::row(int sheetRow, const std::vector<XlsxCell> &cells)
{
    QString line = QString::number(sheetRow) + u':';
    for (const XlsxCell &cell : cells)
        line += u' ' + columnLetters(cell.column) + u'=' + cell.text;
    lines.append(line);
}

namespace {

// On an error the lines gathered so far are dropped and the error stands alone. Two reads that
// fail alike therefore compare equal even if they handed out different numbers of rows first.
QStringList dumpOnce(const QByteArray &bytes, int index, const XlsxLimits &limits, int lastSheetRow)
{
    auto workbook = XlsxWorkbook::open(bytes, limits);
    if (!workbook)
        return {u"error: "_s + workbook.error()};
    SheetDump dump;
    if (auto error = workbook.value().readSheet(index, dump, lastSheetRow))
        return {u"error: "_s + *error};
    return dump.lines;
}

// Stops at the first sheet that fails, in workbook order. The dump only serves as the visitor that
// readSheet() needs; its lines are thrown away.
QString readAllOnce(const QByteArray &bytes, const XlsxLimits &limits)
{
    auto workbook = XlsxWorkbook::open(bytes, limits);
    if (!workbook)
        return workbook.error();
    for (int i = 0; i < workbook.value().sheetCount(); ++i) {
        SheetDump dump;
        if (auto error = workbook.value().readSheet(i, dump))
            return *error;
    }
    return {};
}

} // namespace

XlsxLimits onOneThread(XlsxLimits limits)
{
    limits.scanThreads = 1;
    return limits;
}

XlsxLimits inChunks(XlsxLimits limits, qint64 chunkBytes)
{
    limits.scanThreads = 3;
    limits.parallelFromBytes = 0;
    limits.scanChunkBytes = chunkBytes;
    return limits;
}

QStringList dumpSheet(
    const QByteArray &bytes, int index, const XlsxLimits &limits, int lastSheetRow)
{
    const QStringList serial = dumpOnce(bytes, index, onOneThread(limits), lastSheetRow);
    // Every workbook of the tests is read in chunks as well, cut at every row, and must
    // read the same to the last value and the last word of its error.
    const QStringList chunked = dumpOnce(bytes, index, inChunks(limits), lastSheetRow);
    // The failure is recorded without ending the test, and the caller still gets the serial result
    // to compare with its own expectation.
    if (chunked != serial) {
        ADD_FAILURE() << "read in chunks differs from the read on one thread; first lines: "
                      << qPrintable(chunked.mid(0, 3).join(u" | "_s)) << " against "
                      << qPrintable(serial.mid(0, 3).join(u" | "_s));
    }
    return serial;
}

QString readAll(const QByteArray &bytes, const XlsxLimits &limits)
{
    const QString serial = readAllOnce(bytes, onOneThread(limits));
    const QString chunked = readAllOnce(bytes, inChunks(limits));
    if (chunked != serial) {
        ADD_FAILURE() << "read in chunks ends in \"" << qPrintable(chunked)
                      << "\", on one thread in \"" << qPrintable(serial) << '"';
    }
    return serial;
}

} // namespace xlsx_test
