#pragma once

#include <xlsx_reader/xlsx_workbook.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace xlsx_test {

struct Part
{
    std::string name;
    QByteArray content;
};

/// A zip built with libzip from the parts, deflated or stored.
[[nodiscard]] QByteArray makeZip(const std::vector<Part> &parts, bool stored = false);

/// Sheet XML around the given rows ("<row>...</row>...").
[[nodiscard]] QByteArray sheetXml(const QByteArray &rows);
/// A shared-string table around the given items ("<si>...</si>...").
[[nodiscard]] QByteArray sharedStringsXml(const QByteArray &items);
/// A style sheet with the given custom formats ("<numFmt .../>...") and cell formats
/// ("<xf .../>...").
[[nodiscard]] QByteArray stylesXml(const QByteArray &numberFormats, const QByteArray &cellFormats);

/// The parts of a workbook in the usual layout: sheets "S1", "S2", ... at
/// xl/worksheets/sheetN.xml, with shared strings and styles when given.
[[nodiscard]] std::vector<Part> workbookParts(const std::vector<QByteArray> &sheets,
    const QByteArray &sharedStrings = {}, const QByteArray &styles = {},
    const QByteArray &workbookProperties = {});

/// Writes a small but varied workbook with libxlsxwriter (3 sheets, strings, numbers,
/// dates, blanks) to `path` and returns its bytes.
[[nodiscard]] QByteArray writeSampleWorkbook(const QString &path);

/// Each row as "sheetRow: A=text B=text".
class SheetDump : public XlsxRowVisitor
{
public:
    void row(int sheetRow, const std::vector<XlsxCell> &cells) override;
    QStringList lines;
};

/// `limits` with every sheet read on the calling thread alone.
[[nodiscard]] XlsxLimits onOneThread(XlsxLimits limits);
/// `limits` with every sheet, however small, read by several threads in chunks of about
/// `chunkBytes`.
[[nodiscard]] XlsxLimits inChunks(XlsxLimits limits, qint64 chunkBytes = 1);

/// The rows of sheet `index` as SheetDump lines, or {"error: <reason>"}. The sheet is read on
/// one thread and in chunks; a difference between the two fails the test.
[[nodiscard]] QStringList dumpSheet(
    const QByteArray &bytes, int index = 0, const XlsxLimits &limits = {}, int lastSheetRow = -1);

/// Opens the workbook and reads every sheet: the first error, or an empty text. Read on one
/// thread and in chunks, as dumpSheet().
[[nodiscard]] QString readAll(const QByteArray &bytes, const XlsxLimits &limits = {});

} // namespace xlsx_test
