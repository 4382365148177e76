#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QThread;

namespace barcode_scanner {

class ScannerWorkerCore;

/// The main side of the de-duplicating worker. Detected codes go to a thread of its own, which
/// drops every code already pending or already returned since the last reset and hands the new
/// ones back in batches: a batch leaves batchDelay after its first code arrived, so the UI thread
/// gets at most one batch per batchDelay however often the camera reports the same code.
///
/// The worker starts at once. Codes sent before it is ready are held here and handed over, in
/// order, as soon as it is; a reset before then drops them, as a reset drops pending codes.
class ScannerWorker final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScannerWorker)

public:
    using CodesCallback = std::function<void(const QStringList &)>;
    static constexpr std::chrono::milliseconds batchDelay {300};

    /// onCodes receives each batch on this object's thread, empty batches included.
    explicit ScannerWorker(CodesCallback onCodes, QObject *parent = nullptr);
    ~ScannerWorker() override;

    [[nodiscard]] bool isReady() const { return _ready; }
    void sendCode(const QString &code);
    /// Forgets the pending and the returned codes; a batch already timed still leaves, holding
    /// only what arrives after the reset.
    void resetScanData();
    /// Ends the worker and waits for its thread; no batch is delivered afterwards. Also done on
    /// destruction; a second call does nothing.
    void dispose();

Q_SIGNALS:
    /// Once, when the worker is running; the codes held until then have been handed over.
    void ready();

    // To the worker's thread only.
    void codeForWorker(const QString &code);
    void resetForWorker();

private:
    void handleWorkerReady();

    CodesCallback _onCodes;
    std::unique_ptr<QThread> _thread;
    // Deleted on its own thread when that thread finishes.
    QPointer<ScannerWorkerCore> _core;
    QStringList _queuedCodes;
    bool _ready = false;
    bool _disposed = false;
};

} // namespace barcode_scanner
