#include "reader/excel_worker.h"

#include "excel_worker_backend_p.h"

#include <QCoreApplication>
#include <QThread>

#include <stdexcept>

void RequestChannel::send(const ExcelWorkerMessage &message) const
{
    QMutexLocker lock(&_mailbox->mutex);
    if (_mailbox->closed || !_mailbox->receiver)
        return;
    _mailbox->messages.push_back(message);
    // The receiver cannot be destroyed while the mutex is held: its destructor takes it too.
    QCoreApplication::postEvent(_mailbox->receiver, new QEvent(ExcelWorkerBackend::kDrainEvent));
}

WorkerHandle::WorkerHandle(QThread *thread, std::shared_ptr<std::atomic_bool> cancelled,
    std::shared_ptr<RequestChannel::Mailbox> mailbox)
    : _thread(thread)
    , _cancelled(std::move(cancelled))
    , _mailbox(std::move(mailbox))
{ }

QThread *WorkerHandle::thread() const
{
    return _thread;
}

void WorkerHandle::kill()
{
    _cancelled->store(true);
    // The thread finishes once a decode in progress has seen the cancel flag and the backend
    // has let go of its values; it deletes itself then, so killing never blocks the UI thread.
    QMutexLocker lock(&_mailbox->mutex);
    _mailbox->closed = true;
    _mailbox->messages.clear();
    // The receiver cannot be destroyed while the mutex is held: its destructor takes it too.
    if (_mailbox->receiver)
        QMetaObject::invokeMethod(
            _mailbox->receiver, &ExcelWorkerBackend::stop, Qt::QueuedConnection);
    else if (_thread)
        _thread->quit();
}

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
        _ready.complete();
    } else if (const auto *answer = std::get_if<ExcelWorkerAnswer>(&reply)) {
        _sheetNames = answer->sheetNames;
        if (callback)
            callback(answer->values);
    } else if (const auto *failure = std::get_if<ExcelWorkerFailure>(&reply)) {
        if (errorCallback)
            errorCallback(failure->reason);
    }
}
