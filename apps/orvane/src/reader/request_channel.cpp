#include "reader/request_channel.h"

#include "excel_worker_backend_p.h"

#include <QCoreApplication>

void RequestChannel::send(const ExcelWorkerMessage &message) const
{
    QMutexLocker lock(&_mailbox->mutex);
    if (_mailbox->closed || !_mailbox->receiver)
        return;
    _mailbox->messages.push_back(message);
    // The receiver cannot be destroyed while the mutex is held: its destructor takes it too.
    QCoreApplication::postEvent(_mailbox->receiver, new QEvent(ExcelWorkerBackend::kDrainEvent));
}
