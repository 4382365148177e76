/*
 * Gathers codes into batches on a thread of its own and reports a code once until the data are
 * reset. ScannerWorker stays on its creator's thread and reaches ScannerWorkerCore by signals,
 * which Qt queues between threads, so the core's sets need no lock. Codes sent before the thread
 * is up wait in a queue that handleWorkerReady() forwards.
 */
#include "barcode_scanner/scanner_worker.h"

#include "logging_p.h"
#include "scanner_worker_p.h"

#include <QThread>

namespace barcode_scanner {

Q_LOGGING_CATEGORY(lcScanner, "orvane.barcode_scanner")

// The timer is a child so that it moves to the worker's thread with this object.
ScannerWorkerCore::ScannerWorkerCore()
    : _batchTimer(this)
{
    _batchTimer.setSingleShot(true);
    _batchTimer.setInterval(ScannerWorker::batchDelay);
    connect(&_batchTimer, &QTimer::timeout, this, &ScannerWorkerCore::sendBatch);
}

void ScannerWorkerCore::start()
{
    Q_EMIT started();
}

void ScannerWorkerCore::handleDetectedCode(const QString &code)
{
    if (_sentCodes.contains(code) || _pendingSet.contains(code))
        return;
    _pendingCodes.append(code);
    _pendingSet.insert(code);
    // Later codes do not restart the timer. A batch leaves batchDelay after its first code, and a
    // steady stream cannot put it off.
    if (!_batchTimer.isActive())
        _batchTimer.start();
}

void ScannerWorkerCore::handleDataReset()
{
    _pendingCodes.clear();
    _pendingSet.clear();
    // Codes already sent are forgotten too, so they can be reported again.
    _sentCodes.clear();
}

void ScannerWorkerCore::sendBatch()
{
    const QStringList batch = std::exchange(_pendingCodes, {});
    _pendingSet.clear();
    for (const QString &code : batch)
        _sentCodes.insert(code);
    Q_EMIT batchReady(batch);
}

ScannerWorker::ScannerWorker(CodesCallback onCodes, QObject *parent)
    : QObject(parent)
    , _onCodes(std::move(onCodes))
    , _thread(std::make_unique<QThread>())
    , _core(new ScannerWorkerCore)
{
    _thread->setObjectName(QStringLiteral("ScannerWorker"));
    _core->moveToThread(_thread.get());
    connect(_thread.get(), &QThread::started, _core, &ScannerWorkerCore::start);
    // The core has no parent. This deletes it on its own thread as that thread ends.
    connect(_thread.get(), &QThread::finished, _core, &QObject::deleteLater);
    connect(_core, &ScannerWorkerCore::started, this, &ScannerWorker::handleWorkerReady);
    connect(_core, &ScannerWorkerCore::batchReady, this, [this](const QStringList &codes) {
        // A batch may still be queued when dispose() runs, so the flag is checked on arrival.
        if (!_disposed && _onCodes)
            _onCodes(codes);
    });
    connect(this, &ScannerWorker::codeForWorker, _core, &ScannerWorkerCore::handleDetectedCode);
    connect(this, &ScannerWorker::resetForWorker, _core, &ScannerWorkerCore::handleDataReset);
    _thread->start();
}

ScannerWorker::~ScannerWorker()
{
    dispose();
}

void ScannerWorker::sendCode(const QString &code)
{
    if (_disposed || code.isNull())
        return;
    if (!_ready) {
        _queuedCodes.append(code);
        return;
    }
    Q_EMIT codeForWorker(code);
}

void ScannerWorker::resetScanData()
{
    if (_disposed)
        return;
    if (!_ready) {
        // Nothing has reached the core yet, so emptying the queue is the whole reset.
        _queuedCodes.clear();
        return;
    }
    Q_EMIT resetForWorker();
}

void ScannerWorker::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    _queuedCodes.clear();
    // The thread must have ended before its QThread object is destroyed, as Qt aborts the program
    // otherwise.
    _thread->quit();
    // The worker never blocks, so this returns as soon as its event loop has ended.
    _thread->wait();
}

void ScannerWorker::handleWorkerReady()
{
    if (_disposed || _ready)
        return;
    _ready = true;
    for (const QString &code : std::exchange(_queuedCodes, {}))
        Q_EMIT codeForWorker(code);
    Q_EMIT ready();
}

} // namespace barcode_scanner
