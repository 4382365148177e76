/*
 * Decodes pictures on a single background thread, one at a time and spaced by frameInterval. One
 * slot holds the waiting picture, and a newer one overwrites it, so memory and delay stay bounded
 * however fast frames come. Both a new frame and a finished decode lead to startNext(), at once or
 * through the throttle timer.
 */
#include "barcode_scanner/frame_decoder.h"

#include <QtConcurrent/QtConcurrentRun>

namespace barcode_scanner {

FrameDecoder::FrameDecoder(QObject *parent)
    : QObject(parent)
{
    _pool.setMaxThreadCount(1);
    _throttle.setSingleShot(true);
    connect(&_throttle, &QTimer::timeout, this, &FrameDecoder::startNext);
    connect(&_watcher, &QFutureWatcher<QStringList>::finished, this, &FrameDecoder::handleDecoded);
}

FrameDecoder::~FrameDecoder()
{
    _pool.waitForDone();
}

void FrameDecoder::submitFrame(const QImage &frame)
{
    if (frame.isNull())
        return;
    _waitingFrame = frame;
    if (_busy || _throttle.isActive())
        return;
    // Before the first decode the clock is invalid and counts as a full interval, so the first
    // frame starts at once.
    const auto elapsed = std::chrono::milliseconds(
        _sinceLastStart.isValid() ? _sinceLastStart.elapsed() : frameInterval.count());
    if (elapsed >= frameInterval)
        startNext();
    else
        _throttle.start(frameInterval - elapsed);
}

void FrameDecoder::startNext()
{
    if (_busy || _waitingFrame.isNull())
        return;
    _busy = true;
    _sinceLastStart.start();
    // Taking the frame empties the slot, which lets handleDecoded() tell whether a newer one came
    // meanwhile.
    _watcher.setFuture(
        QtConcurrent::run(&_pool, &decodeBarcodes, std::exchange(_waitingFrame, {})));
}

void FrameDecoder::handleDecoded()
{
    _busy = false;
    ++_decodedFrames;
    const QStringList codes = _watcher.result();
    if (!_waitingFrame.isNull()) {
        const auto elapsed = std::chrono::milliseconds(_sinceLastStart.elapsed());
        // With an interval of 100 ms, a decode that took 30 waits 70 more, and one that took 130
        // waits 0.
        _throttle.start(std::max(std::chrono::milliseconds(0), frameInterval - elapsed));
    }
    if (!codes.isEmpty())
        Q_EMIT codesDetected(codes);
}

} // namespace barcode_scanner
