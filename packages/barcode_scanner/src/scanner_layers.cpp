/*
 * Draws what lies above the camera picture: a dark shade with a clear window, a gradient bar that
 * sweeps up and down in it, and brackets at its corners. Bar and brackets share the flash helpers,
 * which fade from the primary colour to the highlight and back. The sweep and the brackets
 * register hooks with the controller, which can so drive them without knowing the widgets. All
 * layers let the mouse through to what lies beneath.
 */
#include "barcode_scanner/scanner_layers.h"

#include "barcode_scanner/scanner_controller.h"

#include <qor_themes/app_theme.h>

#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

namespace barcode_scanner {

namespace {

// One flash: to the highlight colour over flashDuration and back again.
QVariantAnimation *makeFlash(QWidget *owner, const QColor &primary, const QColor &highlight)
{
    auto *flash = new QVariantAnimation(owner);
    flash->setDuration(int(ScannerController::flashDuration.count()));
    flash->setStartValue(primary);
    flash->setEndValue(highlight);
    QObject::connect(flash, &QVariantAnimation::valueChanged, owner, [owner] { owner->update(); });
    // Only the forward pass turns round. The backward pass ends on the primary colour and stops
    // there.
    QObject::connect(flash, &QAbstractAnimation::finished, owner, [flash] {
        if (flash->direction() == QAbstractAnimation::Forward) {
            flash->setDirection(QAbstractAnimation::Backward);
            flash->start();
        }
    });
    return flash;
}

void restartFlash(QVariantAnimation *flash)
{
    // The flash may be on its way back when the next code comes, so it is stopped and turned
    // forwards to start again from the primary colour.
    flash->stop();
    flash->setDirection(QAbstractAnimation::Forward);
    flash->start();
}

QColor flashColor(const QVariantAnimation *flash)
{
    // At rest the colour is the primary one, whatever value the animation held last.
    if (flash->state() == QAbstractAnimation::Running)
        return flash->currentValue().value<QColor>();
    return flash->startValue().value<QColor>();
}

QColor withOpacity(QColor color, qreal opacity)
{
    // Scales the alpha the colour already has: 0.5 at an opacity of 0.9 becomes 0.45.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

void fillParent(QWidget *widget)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Sizes the widget once. Later changes of the parent's size have to be passed on by its owner,
    // as placeLayers() does in the view.
    if (widget->parentWidget())
        widget->setGeometry(widget->parentWidget()->rect());
}

} // namespace

QPainterPath cornersPath(qreal w, qreal h, qreal t)
{
    // The arms are an eighth of the height along both axes, so they stay equally long in a wide
    // box.
    const qreal a = h / 8;
    QPainterPath path;
    // The two bars of a corner overlap in a square of t × t. Under the odd-even rule that square
    // would be a hole; the winding rule keeps it filled.
    path.setFillRule(Qt::WindingFill);
    const auto add = [&path](qreal x1, qreal y1, qreal x2, qreal y2) {
        path.addRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
    };
    add(0, 0, a, t);
    add(0, 0, t, a);
    add(w - a, 0, w, t);
    add(w - t, 0, w, a);
    add(w - a, h - t, w, h);
    add(w - t, h - a, w, h);
    add(0, h - t, a, h);
    add(0, h - a, t, h);
    return path.simplified();
}

ScannerOverlay::ScannerOverlay(QWidget *parent)
    : QWidget(parent)
{
    fillParent(this);
}

void ScannerOverlay::setScanWindow(const QRect &window)
{
    _window = window;
    update();
}

void ScannerOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPainterPath shade;
    // The window lies inside both rectangles, counts twice and so stays clear, while the rest
    // counts once and is shaded.
    shade.setFillRule(Qt::OddEvenFill);
    shade.addRect(rect());
    shade.addRect(_window);
    painter.fillPath(shade, QColor(0, 0, 0, qRound(0.54 * 255)));
}

SweepBar::SweepBar(QColor primaryColor, QColor highlightColor, QWidget *parent)
    : QWidget(parent)
    , _flash(makeFlash(this, primaryColor, highlightColor))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

SweepBar::~SweepBar() = default;

void SweepBar::highlight()
{
    restartFlash(_flash);
}

void SweepBar::setReversed(bool reversed)
{
    if (_reversed == reversed)
        return;
    _reversed = reversed;
    update();
}

QColor SweepBar::currentColor() const
{
    return flashColor(_flash);
}

void SweepBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // placeBar() hides and shows the bar as the sweep is toggled. Only the first showing flashes.
    if (!std::exchange(_flashedOnce, true))
        highlight();
}

void SweepBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = currentColor();
    // The strong colour belongs on the leading edge: at the bottom while the bar moves down, which
    // is the reversed case, and at the top while it moves up.
    QLinearGradient gradient
        = _reversed ? QLinearGradient(0, height(), 0, 0) : QLinearGradient(0, 0, 0, height());
    gradient.setColorAt(0.0, color);
    gradient.setColorAt(0.05, withOpacity(color, 0.9));
    gradient.setColorAt(0.9, withOpacity(currentTheme(this).disabledColor, 0.1));
    painter.fillRect(rect(), gradient);
}

ScannerAnimation::ScannerAnimation(ScannerController *controller, QWidget *parent)
    : QWidget(parent)
    , _clip(new QWidget(this))
    , _bar(new SweepBar(controller->primaryColor(), controller->highlightColor(), _clip))
    , _sweep(new QVariantAnimation(this))
{
    fillParent(this);
    _clip->setAttribute(Qt::WA_TransparentForMouseEvents);
    _sweep->setDuration(int(ScannerController::sweepDuration.count()));
    _sweep->setStartValue(0.0);
    _sweep->setEndValue(1.0);
    connect(_sweep, &QVariantAnimation::valueChanged, this, &ScannerAnimation::placeBar);
    connect(_sweep, &QAbstractAnimation::directionChanged, this,
        [this] { _bar->setReversed(isRunningBackwards()); });
    connect(_sweep, &QAbstractAnimation::finished, this, [this] {
        // toggle() sets this flag before it stops the sweep, so a finish reported by that stop
        // cannot start it again.
        if (_stopped)
            return;
        // At 0 it turns to run forwards, at 1 backwards: up and down without end.
        _sweep->setDirection(_sweep->direction() == QAbstractAnimation::Backward
                ? QAbstractAnimation::Forward
                : QAbstractAnimation::Backward);
        _sweep->start();
    });
    QPointer guard(this);
    // The controller may outlive this widget and keep the hook, so the hook holds a guarded
    // pointer.
    controller->setToggleScanningBar([guard] {
        if (guard)
            guard->toggle();
    });
    controller->setHighlightSearchBar([bar = QPointer(_bar)] {
        if (bar)
            bar->highlight();
    });
    runBackwardsFromEnd();
}

ScannerAnimation::~ScannerAnimation()
{
    // No further step may place the bar once the child widgets are being deleted.
    _sweep->stop();
}

void ScannerAnimation::setScanWindow(const QRect &window)
{
    _clip->setGeometry(window);
    // The bar's position is measured from the bottom of the clip, so a new window height moves it.
    placeBar();
}

void ScannerAnimation::toggle()
{
    if (_stopped) {
        _stopped = false;
        runBackwardsFromEnd();
        return;
    }
    _stopped = true;
    _sweep->stop();
    // A stopped sweep rests at 0, and placeBar() then hides the bar because _stopped is set.
    _sweep->setCurrentTime(0);
    placeBar();
}

qreal ScannerAnimation::value() const
{
    return _sweep->currentValue().toReal();
}

bool ScannerAnimation::isRunningBackwards() const
{
    return _sweep->direction() == QAbstractAnimation::Backward;
}

void ScannerAnimation::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBar();
}

void ScannerAnimation::runBackwardsFromEnd()
{
    // An animation started from the stopped state begins at the far end for its direction, here at
    // 1. Stopped and turned first, the bar therefore starts at the top.
    _sweep->stop();
    _sweep->setDirection(QAbstractAnimation::Backward);
    // directionChanged is silent when the sweep was running backwards already, so the bar is told
    // directly.
    _bar->setReversed(true);
    _sweep->start();
}

void ScannerAnimation::placeBar()
{
    // The bar travels against the height of the whole window, not of the scan window: most of
    // its pass lies outside the window, which clips it, so the bar crosses the window briskly.
    const int screenHeight = window() ? window()->height() : height();
    const int screenWidth = window() ? window()->width() : width();
    // With a clip 335 high and a host window 800 high, the lower edge lies at 335 - 640 = -305 for
    // value 1 and at 335 + 160 = 495 for value 0. A falling value thus moves the bar down.
    const int bottom = _clip->height() - qRound(value() * screenHeight - 160);
    _bar->setGeometry(0, bottom - SweepBar::barHeight, screenWidth, SweepBar::barHeight);
    _bar->setVisible(!_stopped);
}

ScannerCrossHairs::ScannerCrossHairs(ScannerController *controller, int thickness, QWidget *parent)
    : QWidget(parent)
    , _flash(makeFlash(this, controller->primaryColor(), controller->highlightColor()))
    , _thickness(thickness)
{
    fillParent(this);
    QPointer guard(this);
    controller->setHighlightCrossHairs([guard] {
        if (guard)
            guard->highlight();
    });
}

ScannerCrossHairs::~ScannerCrossHairs()
{
    _flash->stop();
}

void ScannerCrossHairs::setScanWindow(const QRect &window)
{
    _window = window;
    update();
}

void ScannerCrossHairs::highlight()
{
    restartFlash(_flash);
}

QColor ScannerCrossHairs::currentColor() const
{
    return flashColor(_flash);
}

void ScannerCrossHairs::paintEvent(QPaintEvent *)
{
    if (_window.isEmpty())
        return;
    const qreal half = _thickness / 2.0;
    // The brackets straddle the edge of the window. Thickness 5 puts 2.5 outside and 2.5 inside,
    // and a window of 560 × 335 gives a box of 565 × 340 with arms of 42.5.
    const QRectF box = QRectF(_window).adjusted(-half, -half, half, half);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.fillPath(cornersPath(box.width(), box.height(), _thickness), currentColor());
}

} // namespace barcode_scanner
