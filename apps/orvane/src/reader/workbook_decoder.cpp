#include "reader/workbook_decoder.h"

#include <qor_shared_preferences/qor_shared_preferences.h>
#include <xlsx_reader/xlsx_budget.h>
#include <xlsx_reader/xlsx_workbook.h>

#include <algorithm>
#include <new>

using namespace Qt::Literals::StringLiterals;

namespace {

/// Appends the cells of one sheet as imported values: every position of a row from 0 to its
/// last present cell, absent positions as "".
class ValueCollector final : public XlsxRowVisitor
{
public:
    ValueCollector(ImportedValues &values, qint64 &textBytes, int sheet, bool headers,
        const std::atomic_bool &cancelled)
        : _values(values)
        , _textBytes(textBytes)
        , _sheet(sheet)
        , _headers(headers)
        , _cancelled(cancelled)
    { }

    void row(int sheetRow, const std::vector<XlsxCell> &cells) override
    {
        std::vector<XlsxCell> copy = cells;
        takeRow(sheetRow, copy);
    }

    void takeRow(int sheetRow, std::vector<XlsxCell> &cells) override
    {
        // The sheet's first row is the header row; data rows are numbered from the second, so
        // a row missing from the sheet leaves a gap in the numbering. A read of the data rows
        // gives the header row too, so that each sheet's cells can be told by their headers.
        const bool isHeader = sheetRow == 0;
        if ((_headers && !isHeader) || cells.empty())
            return;
        const int dataRow = sheetRow - 1;
        // Positions before each present cell are filled in, so one cell far to the right costs
        // a whole row of values: they count toward the read's budget like any other.
        int next = 0;
        for (XlsxCell &cell : cells) {
            for (; next < cell.column; ++next)
                _values.append(ImportedValue(QString(), next, dataRow, isHeader, _sheet));
            _values.append(
                ImportedValue(std::move(cell.text), cell.column, dataRow, isHeader, _sheet));
            _textBytes += cell.textBytes;
            next = cell.column + 1;
        }
    }

    [[nodiscard]] qint64 heldBytes() const override
    {
        return qint64(_values.capacity()) * qint64(sizeof(ImportedValue)) + _textBytes;
    }

    [[nodiscard]] bool cancelled() const override { return _cancelled.load(); }

private:
    ImportedValues &_values;
    qint64 &_textBytes;
    int _sheet;
    bool _headers;
    const std::atomic_bool &_cancelled;
};

std::optional<QString> decode(const QByteArray &bytes, bool headers, ImportedValues &values,
    const std::atomic_bool &cancelled, std::optional<qint64> maxHeldBytes, QStringList *sheetNames)
{
    XlsxLimits limits;
    if (maxHeldBytes)
        limits.maxHeldBytes = *maxHeldBytes;
    auto workbook = XlsxWorkbook::open(bytes, limits);
    if (!workbook)
        return workbook.error();
    if (sheetNames)
        *sheetNames = workbook.value().sheetNames();
    qint64 textBytes = 0;
    for (int sheet = 0; sheet < workbook.value().sheetCount(); ++sheet) {
        ValueCollector collector(values, textBytes, sheet, headers, cancelled);
        // The header read goes through every row as well: a workbook whose rows cannot be
        // read must fail here, not offer its columns for an import that can only fail.
        if (auto error = workbook.value().readSheet(sheet, collector))
            return error;
    }
    if (cancelled.load())
        return u"cancelled"_s;
    return std::nullopt;
}

} // namespace

std::optional<QString> decodeWorkbook(const QByteArray &bytes, bool headers, ImportedValues &values,
    const std::atomic_bool &cancelled, std::optional<qint64> maxHeldBytes, QStringList *sheetNames)
{
    try {
        return decode(bytes, headers, values, cancelled, maxHeldBytes, sheetNames);
    } catch (const std::bad_alloc &) {
        // The budget keeps a read well below what a machine has; this is the last guard
        // when memory runs out anyway (other programs, a smaller machine).
        return u"out of memory"_s;
    }
}

qint64 workbookMemoryBudget()
{
    std::optional<qint64> configured;
    try {
        configured = QorSharedPreferences().workbookMemoryLimit();
    } catch (const PreferencesError &) {
        // Preferences that cannot be read leave the reader its own budget; the screens that
        // need them say so.
    }
    if (!configured)
        return xlsxMemoryBudget();
    const qint64 machine = physicalMemoryBytes();
    return machine > 0 ? std::min(*configured, machine) : *configured;
}
