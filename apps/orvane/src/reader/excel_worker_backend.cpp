#include "excel_worker_backend_p.h"

#include "reader/workbook_decoder.h"
#include "reader/workbook_file.h"

#include <QThread>

#include <algorithm>
#include <chrono>

#include <new>

namespace {

std::mutex readsMutex;
// The full reads under way, each until it has finished; a request for the same bytes of the
// same path joins one of them.
std::vector<std::shared_ptr<ExcelWorkerBackend::SharedRead>> readsUnderWay;
std::atomic<qint64> readsBegun {0};
std::atomic<qint64> readsJoined {0};
std::function<void()> beforeDecode; // under readsMutex

} // namespace

qint64 excel_worker_reads::begun()
{
    return readsBegun.load();
}

qint64 excel_worker_reads::joined()
{
    return readsJoined.load();
}

void excel_worker_reads::setBeforeDecode(std::function<void()> hook)
{
    const std::lock_guard lock(readsMutex);
    beforeDecode = std::move(hook);
}

std::function<void()> ExcelWorkerBackend::beforeDecodeHook()
{
    const std::lock_guard lock(readsMutex);
    return beforeDecode;
}

std::shared_ptr<ExcelWorkerBackend::SharedRead> ExcelWorkerBackend::joinOrBegin(
    const QString &path, QByteArray bytes, bool *begins)
{
    const std::lock_guard lock(readsMutex);
    for (const std::shared_ptr<SharedRead> &read : readsUnderWay) {
        if (read->path == path && read->bytes == bytes) {
            ++readsJoined;
            *begins = false;
            return read;
        }
    }
    auto read = std::make_shared<SharedRead>();
    read->path = path;
    read->bytes = std::move(bytes);
    readsUnderWay.push_back(read);
    ++readsBegun;
    *begins = true;
    return read;
}

void ExcelWorkerBackend::finish(const std::shared_ptr<SharedRead> &read, bool abandoned,
    std::optional<QString> error, ImportedValues values, QStringList sheetNames)
{
    {
        const std::lock_guard lock(readsMutex);
        std::erase(readsUnderWay, read);
    }
    {
        const std::lock_guard lock(read->mutex);
        read->abandoned = abandoned;
        read->error = std::move(error);
        read->values = std::move(values);
        read->sheetNames = std::move(sheetNames);
        read->bytes = QByteArray(); // the workbook is decoded: its bytes are no longer needed
        read->done = true;
    }
    read->finished.notify_all();
}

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
    Result<QByteArray> bytes = readWorkbookFile(file.path, budget);
    if (!bytes)
        return fail(bytes.error());

    // The column mapping asks for a file's header rows and the value mapping for all of its
    // cells at the same time. A header read goes through every row as well, so both take one
    // full read: whichever request comes second waits for the read the first has begun.
    std::optional<SharedReadOutcome> shared = readShared(file.path, std::move(bytes.value()), budget);
    if (_cancelled->load())
        return;
    if (shared && !shared->error) {
        keep(shared->values, headers);
        Q_EMIT replied(ExcelWorkerAnswer {_values, shared->sheetNames});
        return;
    }
    if (shared && !headers)
        return fail(u"\"" + file.path + u"\" cannot be read: " + *shared->error);

    // The read to share ended before its time (its requester left), or could not hold every
    // cell where the header rows alone may fit: this request reads for itself.
    bytes = readWorkbookFile(file.path, budget);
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

void ExcelWorkerBackend::keep(const ImportedValues &values, bool headersOnly)
{
    if (!headersOnly) {
        // The values of a large read are shared, not copied, when nothing was kept before.
        if (_values.isEmpty())
            _values = values;
        else
            _values.append(values);
        return;
    }
    // A header read gives each sheet's header row: the header values, in their order.
    for (const ImportedValue &value : values) {
        if (value.isHeader())
            _values.append(value);
    }
}

std::optional<ExcelWorkerBackend::SharedReadOutcome> ExcelWorkerBackend::readShared(
    const QString &path, QByteArray bytes, qint64 budget)
{
    bool begins = false;
    const std::shared_ptr<SharedRead> read = joinOrBegin(path, std::move(bytes), &begins);
    if (begins) {
        if (const std::function<void()> hook = beforeDecodeHook())
            hook();
        ImportedValues values;
        QStringList sheetNames;
        const std::optional<QString> error
            = decodeWorkbook(read->bytes, false, values, *_cancelled, budget, &sheetNames);
        // Cancelled, the read gives nothing to those waiting: each reads for itself.
        finish(read, _cancelled->load(), error, std::move(values), std::move(sheetNames));
    } else if (!waitFor(*read)) {
        return std::nullopt; // this request was cancelled while it waited
    }
    const std::lock_guard lock(read->mutex);
    if (read->abandoned)
        return std::nullopt;
    return SharedReadOutcome {read->error, read->values, read->sheetNames};
}

bool ExcelWorkerBackend::waitFor(SharedRead &read) const
{
    std::unique_lock lock(read.mutex);
    // The wait ends with the read, or with this worker's own end.
    while (!read.done) {
        if (_cancelled->load())
            return false;
        read.finished.wait_for(lock, std::chrono::milliseconds(20));
    }
    return true;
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
