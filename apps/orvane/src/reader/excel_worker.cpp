/*
 * Runs the main side of a background workbook reader. The constructor starts a thread with a
 * backend on it, whose queued replies all reach onReply: first the channel that readCellValues
 * needs, then answers or a failure. Disposal ends the exchange, and replies arriving later are
 * dropped.
 */
#include "reader/excel_worker.h"

#include "excel_worker_backend_p.h"

#include <QCoreApplication>
#include <QThread>

#include <stdexcept>

ExcelWorker::ExcelWorker(Callback callback, ErrorCallback errorCallback, QObject *parent)
    : QObject(parent)
    , AnImportWorker(std::move(callback), std::move(errorCallback))
{
    qRegisterMetaType<ExcelWorkerReply>();
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    auto mailbox = std::make_shared<RequestChannel::Mailbox>();

    auto *thread = new QThread; // owns itself: deleted when it has finished
    thread->setObjectName(QStringLiteral("excel-worker"));
    auto *backend = new ExcelWorkerBackend(cancelled, mailbox);
    backend->moveToThread(thread);
    // Deferred deletion destroys the backend on its own thread; its destructor closes the mailbox,
    // so later sends do nothing.
    connect(thread, &QThread::finished, backend, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(
        backend, &ExcelWorkerBackend::replied, this, &ExcelWorker::onReply, Qt::QueuedConnection);
    _workerHandle = std::make_unique<WorkerHandle>(thread, cancelled, mailbox);
    thread->start();
    QMetaObject::invokeMethod(backend, &ExcelWorkerBackend::start, Qt::QueuedConnection);
}

ExcelWorker::~ExcelWorker()
{
    dispose();
}

void ExcelWorker::readCellValues(const XFile &file)
{
    if (!_requestChannel)
        throw std::logic_error("ExcelWorker: the worker is not ready; await ready() first");
    _requestChannel->send(ExcelWorkerMessageCells {file});
}

void ExcelWorker::dispose()
{
    // The destructor calls this again after an explicit dispose.
    if (_disposed)
        return;
    _disposed = true;
    _workerHandle->kill();
}

void ExcelWorker::onReply(const ExcelWorkerReply &reply)
{
    if (_disposed)
        return;
    if (const auto *channel = std::get_if<RequestChannel>(&reply)) {
        _requestChannel = *channel;
        // The channel is stored first because whoever awaits ready() may send at once.
        _ready.complete();
    } else if (const auto *answer = std::get_if<ExcelWorkerAnswer>(&reply)) {
        _sheetNames = answer->sheetNames;
        // Values accumulate across requests: 6 headers, then a read of 12, hand over 18.
        if (callback)
            callback(answer->values);
    } else if (const auto *failure = std::get_if<ExcelWorkerFailure>(&reply)) {
        // The backend closes its mailbox after failing, so later requests get no answer.
        if (errorCallback)
            errorCallback(failure->reason);
    }
}
