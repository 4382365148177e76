#include "reader/worker_handle.h"

#include "excel_worker_backend_p.h"

#include <QThread>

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
