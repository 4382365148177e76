#include "excel_worker_backend_p.h"

#include <xlsx_reader/xlsx_workbook.h>

#include <QFile>
#include <QThread>

namespace {

// Files beyond this are refused before they are read into memory.
constexpr qint64 kMaxFileBytes = qint64(512) << 20;

/// Appends the cells of one sheet as imported values: every position of a row from 0 to its
/// last present cell, absent positions as "".
class ValueCollector final : public XlsxRowVisitor
{
public:
    ValueCollector(ImportedValues &values, int sheet, bool headers,
                   const std::atomic_bool &cancelled)
        : _values(values)
        , _sheet(sheet)
        , _headers(headers)
        , _cancelled(cancelled)
    {
    }

    void row(int sheetRow, const std::vector<XlsxCell> &cells) override
    {
        // The sheet's first row is the header row; data rows are numbered from the second, so
        // a row missing from the sheet leaves a gap in the numbering.
        if (_headers != (sheetRow == 0))
            return;
        const int dataRow = sheetRow - 1;
        int next = 0;
        for (const XlsxCell &cell : cells) {
            for (; next < cell.column; ++next)
                _values.append(ImportedValue(QString(), next, dataRow, _headers, _sheet));
            _values.append(ImportedValue(cell.text, cell.column, dataRow, _headers, _sheet));
            next = cell.column + 1;
        }
    }

    [[nodiscard]] bool cancelled() const override { return _cancelled.load(); }

private:
    ImportedValues &_values;
    int _sheet;
    bool _headers;
    const std::atomic_bool &_cancelled;
};

} // namespace

ExcelWorkerBackend::ExcelWorkerBackend(std::shared_ptr<std::atomic_bool> cancelled,
                                       std::shared_ptr<RequestChannel::Mailbox> mailbox)
    : _cancelled(std::move(cancelled))
    , _mailbox(std::move(mailbox))
{
    QMutexLocker lock(&_mailbox->mutex);
    _mailbox->receiver = this;
}

ExcelWorkerBackend::~ExcelWorkerBackend()
{
    QMutexLocker lock(&_mailbox->mutex);
    _mailbox->receiver = nullptr;
    _mailbox->closed = true;
}

void ExcelWorkerBackend::start()
{
    Q_EMIT replied(RequestChannel(_mailbox));
}

bool ExcelWorkerBackend::event(QEvent *event)
{
    if (event->type() == kDrainEvent) {
        drain();
        return true;
    }
    return QObject::event(event);
}

void ExcelWorkerBackend::drain()
{
    for (;;) {
        if (_cancelled->load())
            return;
        ExcelWorkerMessage message;
        {
            QMutexLocker lock(&_mailbox->mutex);
            if (_mailbox->messages.empty())
                return;
            message = std::move(_mailbox->messages.front());
            _mailbox->messages.pop_front();
        }
        handle(message);
    }
}

void ExcelWorkerBackend::handle(const ExcelWorkerMessage &message)
{
    const bool headers = std::holds_alternative<ExcelWorkerMessageHeaders>(message);
    const XFile file = headers ? std::get<ExcelWorkerMessageHeaders>(message).file
                               : std::get<ExcelWorkerMessageCells>(message).file;

    QFile input(file.path);
    if (!input.open(QIODevice::ReadOnly))
        return fail(u"cannot open \"" + file.path + u"\": " + input.errorString());
    if (input.size() > kMaxFileBytes)
        return fail(u"\"" + file.path + u"\" is too large to import ("
                    + QString::number(input.size() >> 20) + u" MB)");
    const QByteArray bytes = input.readAll();
    if (bytes.size() != input.size())
        return fail(u"cannot read \"" + file.path + u"\": " + input.errorString());

    auto workbook = XlsxWorkbook::open(bytes);
    if (!workbook)
        return fail(u"\"" + file.path + u"\" cannot be read: " + workbook.error());

    for (int sheet = 0; sheet < workbook.value().sheetCount(); ++sheet) {
        ValueCollector collector(_values, sheet, headers, *_cancelled);
        if (auto error = workbook.value().readSheet(sheet, collector, headers ? 0 : -1))
            return fail(u"\"" + file.path + u"\" cannot be read: " + *error);
    }
    if (_cancelled->load())
        return;
    Q_EMIT replied(_values);
}

void ExcelWorkerBackend::fail(const QString &reason)
{
    if (_cancelled->load())
        return;
    Q_EMIT replied(ExcelWorkerFailure{reason});
    // A failed request ends the worker, like an answered one ends it for the controllers.
    {
        QMutexLocker lock(&_mailbox->mutex);
        _mailbox->closed = true;
        _mailbox->messages.clear();
    }
    QThread::currentThread()->quit();
}
