#pragma once

#include "reader/request_channel.h"

#include <QPointer>

#include <atomic>
#include <memory>

class QThread;

/// The handle of a running background worker.
class WorkerHandle
{
public:
    WorkerHandle(QThread *thread, std::shared_ptr<std::atomic_bool> cancelled,
                 std::shared_ptr<RequestChannel::Mailbox> mailbox);
    /// Ends the worker at once: a decode in progress stops, no further message is handled.
    void kill();
    [[nodiscard]] bool isKilled() const { return _cancelled->load(); }
    /// The worker's thread, until it has finished and deleted itself.
    [[nodiscard]] QThread *thread() const;

private:
    QPointer<QThread> _thread;
    std::shared_ptr<std::atomic_bool> _cancelled;
    std::shared_ptr<RequestChannel::Mailbox> _mailbox;
};
