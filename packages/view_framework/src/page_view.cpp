#include "view_framework/page_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

PageView::PageView(QWidget *parent)
    : QWidget(parent)
    , _strip(new QWidget(this))
    , _animation(new QVariantAnimation(this))
{
    // The strip is wider than the view; the view clips it to the page in view.
    connect(_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setPosition(value.toReal()); });
    connect(_animation, &QVariantAnimation::finished, this, [this] {
        setPosition(_animation->endValue().toReal());
        forgetAskedPageWhenReached();
    });
}

PageView::~PageView()
{
    _animation->stop();
}

void PageView::setPages(std::vector<QWidget *> pages)
{
    // What is left of a move under way: the rebuild must not leave the view between pages.
    const int leftMs = isAnimating()
        ? std::max(0, _animation->duration() - _animation->currentTime())
        : _askedDurationMs;
    _animation->stop();
    // A page handed in again stays as it is: rebuilding a page that did not change costs
    // what its widgets cost to build, all for nothing.
    for (QWidget *page : _pages) {
        if (std::find(pages.begin(), pages.end(), page) == pages.end())
            delete page;
    }
    _pages = std::move(pages);
    for (QWidget *page : _pages) {
        if (page->parentWidget() != _strip) {
            page->setParent(_strip);
            page->show();
        }
    }
    layoutPages();
    setPosition(clampPosition(_position));
    if (_askedPage && !qFuzzyCompare(1.0 + clampPosition(*_askedPage), 1.0 + _position)) {
        const int asked = *_askedPage;
        animateToPage(asked, leftMs, _askedCurve);
    }
}

int PageView::count() const
{
    return static_cast<int>(_pages.size());
}

QWidget *PageView::page(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return _pages[static_cast<size_t>(index)];
}

int PageView::currentPage() const
{
    return static_cast<int>(std::lround(_position));
}

void PageView::animateToPage(int page, int durationMs, const QEasingCurve &curve)
{
    _askedPage = page;
    _askedDurationMs = durationMs;
    _askedCurve = curve;
    const qreal target = clampPosition(page);
    _animation->stop();
    if (durationMs <= 0 || qFuzzyCompare(1.0 + target, 1.0 + _position)) {
        setPosition(target);
        forgetAskedPageWhenReached();
        return;
    }
    _animation->setDuration(durationMs);
    _animation->setEasingCurve(curve);
    _animation->setStartValue(_position);
    _animation->setEndValue(target);
    _animation->start();
}

void PageView::forgetAskedPageWhenReached()
{
    if (_askedPage && qFuzzyCompare(1.0 + qreal(*_askedPage), 1.0 + _position))
        _askedPage.reset();
}

void PageView::jumpToPage(int page)
{
    jumpToPosition(page);
}

void PageView::jumpToPosition(qreal position)
{
    _askedPage.reset();
    _animation->stop();
    setPosition(clampPosition(position));
}

bool PageView::isAnimating() const
{
    return _animation->state() == QAbstractAnimation::Running;
}

QSize PageView::sizeHint() const
{
    QSize hint(0, 0);
    for (QWidget *page : _pages)
        hint = hint.expandedTo(page->sizeHint());
    return hint;
}

QSize PageView::minimumSizeHint() const
{
    QSize hint(0, 0);
    for (QWidget *page : _pages)
        hint = hint.expandedTo(page->minimumSizeHint());
    return hint;
}

qreal PageView::clampPosition(qreal position) const
{
    if (_pages.empty())
        return 0;
    return std::clamp<qreal>(position, 0, count() - 1);
}

void PageView::setPosition(qreal position)
{
    if (position == _position) {
        layoutPages();
        return;
    }
    _position = position;
    layoutPages();
    Q_EMIT positionChanged(_position);
}

void PageView::layoutPages()
{
    const int w = width();
    const int h = height();
    for (int i = 0; i < count(); ++i)
        _pages[static_cast<size_t>(i)]->setGeometry(i * w, 0, w, h);
    _strip->setGeometry(qRound(-_position * w), 0, qMax(1, count()) * w, h);
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The position is in pages, so the same page stays in view at the new width.
    layoutPages();
}

void PageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || _pages.empty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    _pressed = true;
    _dragging = false;
    _pressPos = event->position().toPoint();
    _pressPosition = _position;
    event->accept();
}

void PageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!_pressed || width() <= 0) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const int dx = event->position().toPoint().x() - _pressPos.x();
    if (!_dragging && std::abs(dx) < QApplication::startDragDistance())
        return;
    if (!_dragging) {
        // Grabbing a moving strip stops it where it is.
        _dragging = true;
        _askedPage.reset();
        _animation->stop();
        _pressPosition = _position;
    }
    setPosition(clampPosition(_pressPosition - qreal(dx) / width()));
    event->accept();
}

void PageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    _pressed = false;
    if (_dragging) {
        _dragging = false;
        animateToPage(static_cast<int>(std::lround(_position)), _settleMs,
            QEasingCurve(QEasingCurve::OutCubic));
    }
    event->accept();
}
