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
    // Only a running move sets the position: a finished animation given new start and end
    // values tells the value at its old time (the old end) before it starts again.
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (isAnimating())
            setPosition(value.toReal());
    });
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
    if (_skip && std::max(_skip->target, _skip->slot) >= count()) {
        const qreal drawn = drawnPosition();
        _skip.reset();
        _position = drawn;
    }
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
    if (_skip && !qFuzzyCompare(1.0 + target, 1.0 + _skip->target)) {
        // Another page asked while pages are skipped: the new move starts where the strip is.
        const qreal drawn = drawnPosition();
        _skip.reset();
        _position = drawn;
    }
    if (durationMs <= 0 || qFuzzyCompare(1.0 + target, 1.0 + _position)) {
        endSkip();
        setPosition(target);
        forgetAskedPageWhenReached();
        return;
    }
    if (!_skip)
        _skip = skipFor(target);
    startMove(target, durationMs, curve);
}

void PageView::startMove(qreal target, int durationMs, const QEasingCurve &curve)
{
    _animation->setDuration(durationMs);
    _animation->setEasingCurve(curve);
    _animation->setStartValue(_position);
    _animation->setEndValue(target);
    _animation->start();
    layoutPages();
}

std::optional<PageView::Skip> PageView::skipFor(qreal target) const
{
    // The slot next to the page the move leaves, on the target's side. It is taken only while
    // its own page is hardly in view (a move asked again just after it began): swapping a page
    // the user sees would change it under their eyes.
    constexpr qreal hardlyInView = 0.1;
    const bool forward = target > _position;
    const qreal start = forward ? std::floor(_position) : std::ceil(_position);
    const int slot = static_cast<int>(start) + (forward ? 1 : -1);
    const qreal slotInView = std::abs(_position - start);
    const int targetPage = static_cast<int>(std::lround(target));
    if (std::abs(targetPage - slot) < 1 || slotInView > hardlyInView || slot < 0 || slot >= count())
        return std::nullopt;
    return Skip{_position, slot, targetPage};
}

void PageView::endSkip()
{
    if (!_skip)
        return;
    _skip.reset();
    layoutPages();
}

qreal PageView::drawnPosition() const
{
    if (!_skip)
        return _position;
    const qreal run = _skip->target - _skip->from;
    return _skip->from + (_position - _skip->from) * (_skip->slot - _skip->from) / run;
}

int PageView::slotOf(int page) const
{
    if (_skip && page == _skip->target)
        return _skip->slot;
    if (_skip && page == _skip->slot)
        return _skip->target;
    return page;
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
    _skip.reset();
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
    if (_skip && qFuzzyCompare(1.0 + position, 1.0 + _skip->target))
        _skip.reset();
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
        _pages[static_cast<size_t>(i)]->setGeometry(slotOf(i) * w, 0, w, h);
    _strip->setGeometry(qRound(-drawnPosition() * w), 0, qMax(1, count()) * w, h);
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
        // Grabbing a moving strip stops it where it is; one that skips pages is put on the
        // page it was bringing in, as the pages are drawn out of their order until then.
        _dragging = true;
        _askedPage.reset();
        _animation->stop();
        if (_skip) {
            const int target = _skip->target;
            _skip.reset();
            setPosition(target);
        }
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
