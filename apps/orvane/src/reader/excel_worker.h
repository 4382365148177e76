#pragma once

#include "reader/an_import_worker.h"

#include <qor_core_support/completion.h>
#include <qor_core_support/x_file.h>

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <variant>

class QThread;
class ExcelWorkerBackend;

/// Asks the worker for the header row of every sheet.
struct ExcelWorkerMessageHeaders
{
    XFile file;
};

/// Asks the worker for every data row of every sheet.
struct ExcelWorkerMessageCells
{
    XFile file;
};

using ExcelWorkerMessage = std::variant<ExcelWorkerMessageHeaders, ExcelWorkerMessageCells>;

/// The sending end of a worker's request channel. Sending after the worker has ended does
/// nothing. Copies send to the same worker.
class RequestChannel
{
public:
    void send(const ExcelWorkerMessage &message) const;

    struct Mailbox;
    explicit RequestChannel(std::shared_ptr<Mailbox> mailbox)
        : _mailbox(std::move(mailbox))
    {
    }

private:
    std::shared_ptr<Mailbox> _mailbox;
};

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

/// A reply from the worker: its request channel (first, once), a list of values per request,
/// or the reason a request failed.
struct ExcelWorkerFailure
{
    QString reason;
};
/// The answer to one request: the values, and the workbook's sheet names in workbook order.
struct ExcelWorkerAnswer
{
    ImportedValues values;
    QStringList sheetNames;
};
using ExcelWorkerReply = std::variant<RequestChannel, ExcelWorkerAnswer, ExcelWorkerFailure>;

/// Reads .xlsx workbooks on a background thread. The main side only sends a request and
/// receives the answer; the request's file and the answer's values are copied between the
/// two sides and nothing else is shared. A file that cannot be read or decoded answers through
/// errorCallback with the reason, so no requester waits for a list that never comes.
class ExcelWorker final : public QObject, public AnImportWorker
{
    Q_OBJECT
public:
    explicit ExcelWorker(Callback callback, ErrorCallback errorCallback = {},
                         QObject *parent = nullptr);
    ~ExcelWorker() override;
    Q_DISABLE_COPY_MOVE(ExcelWorker)

    [[nodiscard]] bool isReader() const override { return true; }

    /// Completes when the worker can take requests.
    [[nodiscard]] Completion ready() const { return _ready; }
    /// The worker's request channel; unset until the worker has announced it.
    [[nodiscard]] const std::optional<RequestChannel> &requestChannel() const
    {
        return _requestChannel;
    }
    [[nodiscard]] WorkerHandle &workerHandle() { return *_workerHandle; }
    /// The sheet names of the workbook of the latest answer, in workbook order; set before
    /// callback is called.
    [[nodiscard]] const QStringList &sheetNames() const { return _sheetNames; }

    /// Sends a cell request for `file`; the answer arrives through callback. Throws
    /// std::logic_error when the worker is not ready yet.
    void readCellValues(const XFile &file);

    void dispose() override;

private:
    void onReply(const ExcelWorkerReply &reply);

    Completion _ready;
    std::optional<RequestChannel> _requestChannel;
    std::unique_ptr<WorkerHandle> _workerHandle;
    QStringList _sheetNames;
    bool _disposed = false;
};

Q_DECLARE_METATYPE(ExcelWorkerReply)
