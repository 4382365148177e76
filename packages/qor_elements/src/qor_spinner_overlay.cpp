/*
 * Covers a parent widget with a blurred still picture of its contents and a centred progress ring,
 * and takes the input meant for what lies beneath. follow() binds the overlay to its parent
 * through an event filter. Reparenting, parent resizes and showing all lead to scheduleRefresh(),
 * which merges requests into one deferred refresh(). That call renders and blurs the picture into
 * _backdrop, which paintEvent() merely copies, so later changes beneath stay unseen until the next
 * refresh.
 */
#include "qor_elements/qor_spinner_overlay.h"

#include "box_blur_p.h"

#include <qor_themes/app_theme.h>
#include <view_framework/post_frame.h>
#include <view_framework/progress_ring.h>

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>

#include <cmath>

QorSpinnerOverlay::QorSpinnerOverlay(qreal indicatorSize, qreal blurSigma, QWidget *parent)
    : QWidget(parent)
    , _indicatorSize(indicatorSize)
    , _blurSigma(blurSigma)
{
    setFocusPolicy(Qt::StrongFocus);
    // Mouse events left unaccepted here stop as well, instead of passing to the parent.
    setAttribute(Qt::WA_NoMousePropagation);
    _ring = new ProgressRing(this);
    _ring->setValue(std::nullopt);
    const int side = int(std::lround(indicatorSize));
    _ring->setFixedSize(side, side);
    // While the base constructor runs, virtual calls do not reach this class's event(), so the
    // first parent has to be followed by hand.
    follow(parent);
}

QorSpinnerOverlay::~QorSpinnerOverlay() = default;

// Moves the event filter from the old parent to the new one, so one widget is watched at a time. A
// null parent just ends the watching.
void QorSpinnerOverlay::follow(QWidget *parent)
{
    if (_watched)
        _watched->removeEventFilter(this);
    _watched = parent;
    if (!parent)
        return;
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    raise();
    scheduleRefresh();
}

bool QorSpinnerOverlay::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        follow(parentWidget());
    return QWidget::event(event);
}

bool QorSpinnerOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // The geometry is set by hand because a child does not grow with its parent by itself.
    if (watched == _watched && event->type() == QEvent::Resize) {
        setGeometry(_watched->rect());
        scheduleRefresh();
    }
    return QWidget::eventFilter(watched, event);
}

void QorSpinnerOverlay::scheduleRefresh()
{
    // The parent lays its children out after its own resize has been seen here: take the
    // snapshot on the next turn, when they stand where they will be painted.
    if (_refreshPending)
        return;
    _refreshPending = true;
    afterFrame(this, [this] {
        // Cleared before the work, so a request made during refresh() is scheduled anew rather
        // than lost.
        _refreshPending = false;
        refresh();
    });
}

void QorSpinnerOverlay::refresh()
{
    _ring->move((width() - _ring->width()) / 2, (height() - _ring->height()) / 2);
    _ring->setColor(currentTheme(this).colorScheme.primary);
    QWidget *beneath = parentWidget();
    if (!beneath || width() <= 0 || height() <= 0) {
        _backdrop = {};
        update();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: a 200x100 parent at ratio 2 needs 400x200, while painting still uses
    // logical coordinates.
    QPixmap snapshot(beneath->size() * ratio);
    snapshot.setDevicePixelRatio(ratio);
    // Opaque, so nothing sharp beneath shows through where the parent paints no background.
    snapshot.fill(currentTheme(this).colorScheme.background);
    {
        // What lies beneath is the parent and its other children, in their stacking order;
        // the overlay and its ring must not be in their own backdrop.
        QPainter painter(&snapshot);
        // DrawChildren is left out here because it would draw the overlay too; the loop renders
        // the children one by one.
        beneath->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        for (QObject *object : beneath->children()) {
            auto *sibling = qobject_cast<QWidget *>(object);
            // isHidden() rather than !isVisible() keeps a child that is only waiting for its
            // parent to be shown.
            if (!sibling || sibling == this || sibling->isWindow() || sibling->isHidden())
                continue;
            sibling->render(&painter, sibling->pos(), QRegion(),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
    // The blur works on device pixels, so a sigma of 5 becomes 10 at ratio 2 and looks equally
    // soft.
    _backdrop = qor_elements_detail::gaussianBlur(snapshot.toImage(), _blurSigma * ratio);
    _backdrop.setDevicePixelRatio(ratio);
    update();
}

void QorSpinnerOverlay::paintEvent(QPaintEvent *)
{
    if (_backdrop.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), _backdrop);
}

void QorSpinnerOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _ring->move((width() - _ring->width()) / 2, (height() - _ring->height()) / 2);
}

void QorSpinnerOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Siblings may have been raised, and the contents changed, while the overlay was hidden.
    raise();
    setFocus(Qt::OtherFocusReason);
    scheduleRefresh();
}

// Everything aimed at what lies beneath ends here.
void QorSpinnerOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void QorSpinnerOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void QorSpinnerOverlay::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void QorSpinnerOverlay::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void QorSpinnerOverlay::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void QorSpinnerOverlay::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void QorSpinnerOverlay::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
}

// Returning true tells Qt the Tab key was dealt with, so the focus stays on the overlay.
bool QorSpinnerOverlay::focusNextPrevChild(bool)
{
    return true;
}
