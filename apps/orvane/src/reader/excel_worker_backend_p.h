#pragma once

#include "reader/excel_worker.h"

#include <QEvent>
#include <QMutex>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class ExcelWorkerBackend;

struct RequestChannel::Mailbox
{
    QMutex mutex;
    std::deque<ExcelWorkerMessage> messages;
    ExcelWorkerBackend *receiver = nullptr; // set and cleared under mutex
    bool closed = false;
};

/// What the tests see of the reads that workers share.
namespace excel_worker_reads {
/// Full reads of a workbook begun by any worker of the process.
[[nodiscard]] qint64 begun();
/// Requests that took their values from a read another worker had begun.
[[nodiscard]] qint64 joined();
/// Runs on the worker that begins a full read, once other requests can join it and before it
/// decodes (tests); an empty function runs nothing.
void setBeforeDecode(std::function<void()> hook);
} // namespace excel_worker_reads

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

    /// One full read of a workbook file that every request for the same bytes coming while it
    /// runs waits for and takes its values from.
    struct SharedRead
    {
        QString path;
        QByteArray bytes; // until decoded
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        bool abandoned = false; // its requester left: it gives nothing
        std::optional<QString> error;
        ImportedValues values;
        QStringList sheetNames;
    };

Q_SIGNALS:
    void replied(const ExcelWorkerReply &reply);

private:
    struct SharedReadOutcome
    {
        std::optional<QString> error;
        ImportedValues values;
        QStringList sheetNames;
    };

    void handle(const ExcelWorkerMessage &message);
    void fail(const QString &reason);
    /// Appends `values` of a full read to the kept values: all of them, or the header rows.
    void keep(const ImportedValues &values, bool headersOnly);
    /// The full read of `bytes`, begun here or joined; nothing when it was abandoned or this
    /// worker was cancelled meanwhile.
    [[nodiscard]] std::optional<SharedReadOutcome> readShared(
        const QString &path, QByteArray bytes, qint64 budget);
    /// Waits until `read` is done; false when this worker was cancelled first.
    [[nodiscard]] bool waitFor(SharedRead &read) const;
    [[nodiscard]] static std::shared_ptr<SharedRead> joinOrBegin(
        const QString &path, QByteArray bytes, bool *begins);
    static void finish(const std::shared_ptr<SharedRead> &read, bool abandoned,
        std::optional<QString> error, ImportedValues values, QStringList sheetNames);
    [[nodiscard]] static std::function<void()> beforeDecodeHook();

    std::shared_ptr<std::atomic_bool> _cancelled;
    std::shared_ptr<RequestChannel::Mailbox> _mailbox;
    ImportedValues _values;
};
