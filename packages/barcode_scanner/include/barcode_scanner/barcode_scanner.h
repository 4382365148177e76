#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

class QCamera;
class QLabel;
class QMediaCaptureSession;
class QToolButton;
class QVideoFrame;
class QVideoSink;

namespace barcode_scanner {

class FrameDecoder;
class ScannerAnimation;
class ScannerController;
class ScannerCrossHairs;
class ScannerOverlay;
class ScannerWorker;

/// The camera scanner: the camera picture, scaled to cover the view, under a darkened frame
/// around a clear scan window, a sweeping bar, corner brackets and a button that stops or
/// restarts the sweep. Frames are decoded off the UI thread, about ten a second; each code
/// found goes to the de-duplicating worker, whose batches go to the controller.
///
/// The camera and the worker start when the view is first shown. Without a camera the view
/// says so in place of the picture; everything else around it keeps working. The view never
/// disposes its controller, which belongs to the host.
class BarcodeScanner final : public QWidget
{
    Q_OBJECT
public:
    /// Below the scan window lies this much more than the frame inset, for the toggle row.
    static constexpr int bottomInset = 45;

    BarcodeScanner(ScannerController *controller, int frameInset = 20, int cornerThickness = 5,
        QWidget *parent = nullptr);
    ~BarcodeScanner() override;
    Q_DISABLE_COPY_MOVE(BarcodeScanner)

    [[nodiscard]] bool isStarted() const { return _worker != nullptr; }
    /// False until started, and when no camera could be opened.
    [[nodiscard]] bool hasCamera() const { return _camera != nullptr; }
    [[nodiscard]] QRect scanWindow() const;
    /// Never lower than the no-camera notice needs in the scan window, so the notice is never
    /// cut, whatever room the host gives the view.
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] ScannerWorker *worker() const { return _worker.get(); }
    [[nodiscard]] FrameDecoder *decoder() const { return _decoder; }
    [[nodiscard]] QLabel *noCameraLabel() const { return _noCamera; }
    [[nodiscard]] QToolButton *toggleButton() const { return _toggle; }
    [[nodiscard]] ScannerAnimation *animation() const { return _animation; }
    [[nodiscard]] ScannerCrossHairs *crossHairs() const { return _crossHairs; }

    /// The one way in for a picture, from the camera or from anywhere else: it is shown as the
    /// preview and handed to the decoder. Does nothing before the view has started.
    void handleFrame(const QImage &frame);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void initController();
    void initWorker();
    void showNoCamera();
    void placeLayers();

    QPointer<ScannerController> _controller;
    int _frameInset;
    std::unique_ptr<ScannerWorker> _worker;
    FrameDecoder *_decoder = nullptr;
    QCamera *_camera = nullptr;
    QMediaCaptureSession *_session = nullptr;
    QVideoSink *_sink = nullptr;
    QImage _preview;

    ScannerOverlay *_overlay = nullptr;
    ScannerAnimation *_animation = nullptr;
    ScannerCrossHairs *_crossHairs = nullptr;
    QToolButton *_toggle = nullptr;
    QWidget *_noCameraPanel = nullptr;
    QLabel *_noCamera = nullptr;
};

} // namespace barcode_scanner
