#pragma once

#include "reader/excel_worker.h"

#include <QEvent>
#include <QMutex>
#include <QObject>

#include <deque>

struct RequestChannel::Mailbox
{
    QMutex mutex;
    std::deque<ExcelWorkerMessage> messages;
    ExcelWorkerBackend *receiver = nullptr; // set and cleared under mutex
    bool closed = false;
};

/// The worker side: lives on the background thread, handles one message at a time and appends
/// every answer to one list that it keeps for its whole life.
class ExcelWorkerBackend final : public QObject
{
    Q_OBJECT
public:
    ExcelWorkerBackend(std::shared_ptr<std::atomic_bool> cancelled,
        std::shared_ptr<RequestChannel::Mailbox> mailbox);
    ~ExcelWorkerBackend() override;

    /// Announces the request channel; runs on the worker thread.
    void start();
    /// Handles the messages waiting in the mailbox; runs on the worker thread.
    void drain();
    /// Lets go of the values and ends the thread's event loop; runs on the worker thread.
    /// The values of a large read take tens of milliseconds to free; freed here, they are not
    /// freed while the thread finishes, when the UI thread deleting the thread object would
    /// wait for it.
    void stop();

    /// Posted to the backend when a message waits in its mailbox.
    static constexpr QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::User + 1);
    bool event(QEvent *event) override;

Q_SIGNALS:
    void replied(const ExcelWorkerReply &reply);

private:
    void handle(const ExcelWorkerMessage &message);
    void fail(const QString &reason);

    std::shared_ptr<std::atomic_bool> _cancelled;
    std::shared_ptr<RequestChannel::Mailbox> _mailbox;
    ImportedValues _values;
};
