#pragma once

#include "reader/an_import_worker.h"
#include "reader/request_channel.h"
#include "reader/worker_handle.h"

#include <qor_core_support/completion.h>

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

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
