#include "a_qor_package/package_controller.h"

#include <view_framework/animation.h>

#include <cmath>

QorPackageControllerBase::QorPackageControllerBase(QObject *parent)
    : ChangeNotifier(parent)
    , _pageScroller(std::make_unique<PageScroller>(0))
    , _listScroller(std::make_unique<ListScroller>())
{
    _animationTimer.setSingleShot(true);
    connect(&_animationTimer, &QTimer::timeout, this, &QorPackageControllerBase::onAnimationTimer);
    initialize();
}

QorPackageControllerBase::~QorPackageControllerBase()
{
    _animationTimer.stop();
}

void QorPackageControllerBase::initialize()
{
    if (_isInitialized)
        return;
    // The shortest timer Qt has stands for "no notice held back yet": it ends on the first
    // turn of the event loop without notifying.
    _trailingNoticeDue = false;
    _animationTimer.start(0);
    connect(_pageScroller.get(), &PageScroller::pageChanged, this,
        &QorPackageControllerBase::onPageMoved);
    _isInitialized = true;
}

void QorPackageControllerBase::onPageMoved()
{
    if (!_isInitialized || _isDisposed)
        return;
    // Round half away from zero, so the active page changes as the pages pass half way.
    const double nearest = std::round(_pageScroller->page());
    // Passing half way is a change the listeners must hear as well (they show the active
    // page's actions): on a busy machine the frame that reaches a page is often the last of
    // its slide, and a change there that waited for a later movement was never told.
    const bool changed = nearest != _activePage;
    _activePage = nearest;
    if (!_animationTimer.isActive()) {
        notifyListeners();
        _trailingNoticeDue = true;
        _animationTimer.start(noticeIntervalMs);
    } else if (changed) {
        _trailingNoticeDue = true;
    }
}

void QorPackageControllerBase::onAnimationTimer()
{
    if (!_trailingNoticeDue)
        return;
    _trailingNoticeDue = false;
    notifyListeners();
}

void QorPackageControllerBase::setPage(int page)
{
    // What the listeners show of a page is held back from the moment another page is asked
    // for: at once they would still offer the page being left.
    if (!_isDisposed && page != activePage()) {
        _trailingNoticeDue = true;
        _animationTimer.start(noticeIntervalMs);
    }
    _pageScroller->animateToPage(page, pageDurationMs, easeInCurve());
    notifyListeners();
}

void QorPackageControllerBase::setActiveElementId(const QString &id)
{
    _activeElementId = id;
    notifyListeners();
}

void QorPackageControllerBase::refreshList() { }

void QorPackageControllerBase::scrollToActiveElement()
{
    if (!_listScroller->isAttached())
        return;
    _listScroller->scrollToIndex(matchElementIdToIndex(_activeElementId), expandDurationMs);
}

void QorPackageControllerBase::dispose()
{
    if (_isDisposed)
        return;
    _isDisposed = true;
    _pageScroller->dispose();
    _animationTimer.stop();
    _trailingNoticeDue = false;
    _listScroller->detach();
    ChangeNotifier::dispose();
    // Release the listeners: nothing will be heard from this controller again.
    disconnect(this, &ChangeNotifier::changed, nullptr, nullptr);
}
