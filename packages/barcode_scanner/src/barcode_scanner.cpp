/*
 * Shows camera pictures, decodes them in the background and passes what was read through a
 * batching worker to the controller. Transparent child widgets stacked on the picture draw the
 * shade, the sweep and the corner brackets. The first show event creates the worker and then tries
 * to open the camera, and a frame that comes before that is dropped. Where no camera can be used,
 * a notice takes the place of the moving layers, yet handleFrame() still takes pictures from a
 * caller.
 */
#include "barcode_scanner/barcode_scanner.h"

#include "barcode_scanner/frame_decoder.h"
#include "barcode_scanner/scanner_controller.h"
#include "barcode_scanner/scanner_layers.h"
#include "barcode_scanner/scanner_worker.h"
#include "logging_p.h"

#include <algorithm>

#include <qor_core_support/detach.h>
#include <qor_themes/material_icons.h>

#include <QCamera>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

using namespace Qt::StringLiterals;

namespace barcode_scanner {

BarcodeScanner::BarcodeScanner(
    ScannerController *controller, int frameInset, int cornerThickness, QWidget *parent)
    : QWidget(parent)
    , _controller(controller)
    , _frameInset(frameInset)
    , _decoder(new FrameDecoder(this))
{
    // paintEvent() covers the whole widget with black first, so Qt need not erase the background
    // before each picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Siblings created later lie on top, so this order puts the shade lowest, the sweep above it
    // and the brackets above both.
    _overlay = new ScannerOverlay(this);
    _animation = new ScannerAnimation(controller, this);
    _crossHairs = new ScannerCrossHairs(controller, cornerThickness, this);

    // The icon stays the same whether the sweep runs or not.
    _toggle = new QToolButton(this);
    _toggle->setAutoRaise(true);
    _toggle->setIcon(materialIcon(u"toggle_off", controller->primaryColor(), 32));
    _toggle->setIconSize(QSize(32, 32));
    _toggle->setCursor(Qt::PointingHandCursor);
    connect(_toggle, &QToolButton::clicked, this, [this] {
        if (_controller)
            _controller->toggleScanningBar();
    });

    _noCameraPanel = new QWidget(this);
    _noCameraPanel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *panelLayout = new QVBoxLayout(_noCameraPanel);
    panelLayout->addStretch();
    auto *icon = new QLabel(_noCameraPanel);
    icon->setFont(materialIconFont(44));
    icon->setText(materialGlyph(u"no_photography"));
    _noCamera = new QLabel(_noCameraPanel);
    _noCamera->setWordWrap(true);
    QFont title = _noCamera->font();
    title.setPixelSize(17);
    title.setWeight(QFont::DemiBold);
    _noCamera->setFont(title);
    _noCamera->setText(u"No camera found"_s);
    auto *hint = new QLabel(u"Type the codes in the field below."_s, _noCameraPanel);
    hint->setWordWrap(true);
    for (QLabel *label : {icon, _noCamera, hint}) {
        label->setAlignment(Qt::AlignCenter);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(255, 255, 255, 220));
        label->setPalette(palette);
        panelLayout->addWidget(label);
    }
    panelLayout->addStretch();
    _noCameraPanel->hide();

    // The same code comes back with frame after frame. It is passed on each time, because
    // ScannerWorkerCore is the place where repeats are dropped.
    connect(_decoder, &FrameDecoder::codesDetected, this, [this](const QStringList &codes) {
        if (!_worker)
            return;
        for (const QString &code : codes)
            _worker->sendCode(code);
    });
    placeLayers();
}

BarcodeScanner::~BarcodeScanner()
{
    // The camera is a child object, deleted only by the base class destructor after the members
    // have gone. It is stopped here, ahead of the worker, while the view is still whole.
    if (_camera)
        _camera->stop();
    if (_worker)
        _worker->dispose();
}

QRect BarcodeScanner::scanWindow() const
{
    // The bottom has an inset of its own. In a view of 600 × 400 with a frame inset of 20 the
    // window runs from (20, 20) to (579, 354). A view smaller than its insets gives an empty
    // rectangle, for which the brackets are not drawn.
    return rect().adjusted(_frameInset, _frameInset, -_frameInset, -bottomInset);
}

QSize BarcodeScanner::minimumSizeHint() const
{
    // The notice stands in the scan window; a view given only a fixed small minimum had its
    // notice cut at the top and bottom on a page that sizes it to its hints.
    const QSize notice = _noCameraPanel->sizeHint();
    // Adds back what scanWindow() takes off, so the notice fits the window. With an inset of 20, a
    // notice 240 wide asks for 280, while one 100 wide would ask for 140 and gets 160.
    return {std::max(160, notice.width() + 2 * _frameInset),
        std::max(120, notice.height() + _frameInset + bottomInset)};
}

QSize BarcodeScanner::sizeHint() const
{
    return minimumSizeHint().expandedTo(QSize(320, 240));
}

void BarcodeScanner::handleFrame(const QImage &frame)
{
    // Without a worker the view has not been shown yet and codes would have nowhere to go. A null
    // image leaves the last picture on screen.
    if (!_worker || frame.isNull())
        return;
    _preview = frame;
    // A picture on screen says more than the no-camera notice, which would only cover it.
    _noCameraPanel->hide();
    update();
    _decoder->submitFrame(frame);
}

void BarcodeScanner::showEvent(QShowEvent *event)
{
    // A view can be hidden and shown many times. The worker doubles as the mark that the set-up
    // below has already run.
    QWidget::showEvent(event);
    if (_worker)
        return;
    // The worker comes first, since handleFrame() throws frames away until it exists.
    initWorker();
    initController();
}

void BarcodeScanner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLayers();
}

void BarcodeScanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (_preview.isNull())
        return;
    // Scaled to cover the view, centred: the picture's overflow is cut, never the view left bare.
    const QSize covered = _preview.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    // A picture of 640 × 480 in a view of 600 × 400 is scaled to 600 × 450 and starts at y = -25,
    // so 25 rows are cut at the top and 25 at the bottom.
    const QRect target(
        QPoint((width() - covered.width()) / 2, (height() - covered.height()) / 2), covered);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, _preview);
}

void BarcodeScanner::initController()
{
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    // A build that cannot decode leaves the camera off even where there is one, and shows the same
    // notice.
    if (inputs.isEmpty() || !canDecodeBarcodes()) {
        showNoCamera();
        return;
    }
    _camera = new QCamera(QMediaDevices::defaultVideoInput(), this);
    _session = new QMediaCaptureSession(this);
    _sink = new QVideoSink(this);
    _session->setCamera(_camera);
    _session->setVideoSink(_sink);
    connect(_sink, &QVideoSink::videoFrameChanged, this,
        [this](const QVideoFrame &frame) { handleFrame(frame.toImage()); });
    connect(_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        qCWarning(lcScanner) << "camera failed:" << text;
        // Deletion is deferred because the camera is still inside the signal that runs this
        // lambda.
        _camera->deleteLater();
        _camera = nullptr;
        showNoCamera();
    });
    _camera->start();
}

void BarcodeScanner::initWorker()
{
    // The callback keeps a guarded pointer of its own, so batches that arrive after the controller
    // was deleted are dropped.
    QPointer<ScannerController> controller = _controller;
    _worker = std::make_unique<ScannerWorker>([controller](const QStringList &codes) {
        if (controller)
            detach(controller->updateCodesList(codes));
    });
    // Before ready, so that it cannot drop codes the camera reports once the worker is up.
    _worker->resetScanData();
}

// Also runs when a camera fails midway, so the last picture is cleared as well. A later
// handleFrame() takes the notice away again but leaves the hidden layers hidden.
void BarcodeScanner::showNoCamera()
{
    _preview = {};
    _animation->hide();
    _crossHairs->hide();
    _toggle->hide();
    _noCameraPanel->show();
    _noCameraPanel->raise();
    update();
}

void BarcodeScanner::placeLayers()
{
    // The layers cover the whole view, so the scan window has the same coordinates in each of them
    // as here. The notice is placed in the window itself.
    const QRect window = scanWindow();
    for (QWidget *layer : {static_cast<QWidget *>(_overlay), static_cast<QWidget *>(_animation),
             static_cast<QWidget *>(_crossHairs)})
        layer->setGeometry(rect());
    _overlay->setScanWindow(window);
    _animation->setScanWindow(window);
    _crossHairs->setScanWindow(window);
    const QSize button = _toggle->sizeHint();
    // Bottom left corner: a button 40 high in a view 400 high starts at y = 360. It is raised so
    // that the full-size layers do not cover it.
    _toggle->setGeometry(QRect(QPoint(0, height() - button.height()), button));
    _toggle->raise();
    _noCameraPanel->setGeometry(window);
}

} // namespace barcode_scanner
