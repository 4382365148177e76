#include "excel_worker_backend_p.h"

#include "reader/workbook_decoder.h"
#include "reader/workbook_file.h"

#include <QThread>

#include <new>

ExcelWorkerBackend::ExcelWorkerBackend(
    std::shared_ptr<std::atomic_bool> cancelled, std::shared_ptr<RequestChannel::Mailbox> mailbox)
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
        try {
            handle(message);
        } catch (const std::bad_alloc &) {
            // Nothing may escape into the event loop, which would end the process.
            fail(QStringLiteral("out of memory"));
        }
    }
}

void ExcelWorkerBackend::handle(const ExcelWorkerMessage &message)
{
    const bool headers = std::holds_alternative<ExcelWorkerMessageHeaders>(message);
    const XFile file = headers ? std::get<ExcelWorkerMessageHeaders>(message).file
                               : std::get<ExcelWorkerMessageCells>(message).file;

    const qint64 budget = workbookMemoryBudget();
    const Result<QByteArray> bytes = readWorkbookFile(file.path, budget);
    if (!bytes)
        return fail(bytes.error());

    QStringList sheetNames;
    if (auto error
        = decodeWorkbook(bytes.value(), headers, _values, *_cancelled, budget, &sheetNames))
        return fail(u"\"" + file.path + u"\" cannot be read: " + *error);
    if (_cancelled->load())
        return;
    Q_EMIT replied(ExcelWorkerAnswer {_values, sheetNames});
}

void ExcelWorkerBackend::stop()
{
    _values = ImportedValues();
    QThread::currentThread()->quit();
}

void ExcelWorkerBackend::fail(const QString &reason)
{
    if (_cancelled->load())
        return;
    Q_EMIT replied(ExcelWorkerFailure {reason});
    // A failed request ends the worker, like an answered one ends it for the controllers.
    {
        QMutexLocker lock(&_mailbox->mutex);
        _mailbox->closed = true;
        _mailbox->messages.clear();
    }
    stop();
}
