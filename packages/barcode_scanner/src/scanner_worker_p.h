#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

namespace barcode_scanner {

// The worker side; it lives on the worker's thread and is reached only through queued signals.
class ScannerWorkerCore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScannerWorkerCore)

public:
    ScannerWorkerCore();

    void start();
    void handleDetectedCode(const QString &code);
    void handleDataReset();

Q_SIGNALS:
    void started();
    void batchReady(const QStringList &codes);

private:
    void sendBatch();

    QStringList _pendingCodes;
    // Hash sets: a pallet brings a few thousand distinct codes, each reported many times a second.
    QSet<QString> _pendingSet;
    QSet<QString> _sentCodes;
    QTimer _batchTimer;
};

} // namespace barcode_scanner
