#pragma once

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <chrono>

namespace barcode_scanner {

/// Whether this build reads barcodes at all; a build without the barcode library does not, and
/// its scanner offers no camera.
[[nodiscard]] bool canDecodeBarcodes();

/// The texts of every barcode found in `image`, in the decoder's order; results without a text
/// are left out. Safe to call from any thread.
[[nodiscard]] QStringList decodeBarcodes(const QImage &image);

/// Decodes camera frames off the UI thread, at most one frame per frameInterval: a frame that
/// arrives while a decode runs or too soon after the last one replaces the one waiting, so only
/// the newest frame is decoded and no backlog builds up.
class FrameDecoder final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrameDecoder)
public:
    static constexpr std::chrono::milliseconds frameInterval {100};

    explicit FrameDecoder(QObject *parent = nullptr);
    /// Waits for a decode still running.
    ~FrameDecoder() override;

    void submitFrame(const QImage &frame);
    /// How many frames were decoded so far.
    [[nodiscard]] int decodedFrames() const { return _decodedFrames; }

Q_SIGNALS:
    /// The codes of one decoded frame; not emitted for a frame without codes.
    void codesDetected(const QStringList &codes);

private:
    void startNext();
    void handleDecoded();

    QThreadPool _pool;
    QFutureWatcher<QStringList> _watcher;
    QTimer _throttle;
    QElapsedTimer _sinceLastStart;
    QImage _waitingFrame;
    bool _busy = false;
    int _decodedFrames = 0;
};

} // namespace barcode_scanner
