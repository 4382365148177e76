#include "a_qor_package/page_scroller.h"

#include <view_framework/page_view.h>

PageScroller::PageScroller(int initialPage, QObject *parent)
    : QObject(parent)
    , _page(initialPage)
{
}

PageScroller::~PageScroller()
{
    detach();
}

void PageScroller::attach(PageView *view)
{
    if (_isDisposed || view == _view)
        return;
    detach();
    if (!view)
        return;
    _view = view;
    view->jumpToPosition(_page);
    _viewConnection = connect(view, &PageView::positionChanged, this, &PageScroller::follow);
    // The view may not hold the kept page (fewer pages); what it shows is the page now.
    follow(view->position());
}

void PageScroller::detach()
{
    disconnect(_viewConnection);
    _view = nullptr;
}

qreal PageScroller::page() const
{
    return _view ? _view->position() : _page;
}

void PageScroller::animateToPage(int page, int durationMs, const QEasingCurve &curve)
{
    if (_isDisposed)
        return;
    if (_view) {
        _view->animateToPage(page, durationMs, curve);
        return;
    }
    // Without a view there is nothing to animate: the page is kept for the next one.
    follow(page);
}

void PageScroller::jumpTo(qreal position)
{
    if (_isDisposed)
        return;
    if (_view)
        _view->jumpToPosition(position);
    else
        follow(position);
}

void PageScroller::dispose()
{
    if (_isDisposed)
        return;
    _isDisposed = true;
    detach();
}

void PageScroller::follow(qreal position)
{
    if (position == _page)
        return;
    _page = position;
    Q_EMIT pageChanged(position);
}
