#pragma once

#include <a_qor_package/page_scroller.h>

#include <qor_core_support/change_notifier.h>
#include <view_framework/list_scroller.h>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QTimer>

#include <memory>

/// The change-notifying controller shared by a screen's paged views: it owns the page scroller
/// and the scroller of the current page's list, tracks the active page and element, and
/// throttles its notices while the pages move (one at once, then at most one per 300 ms, and a
/// trailing one). Everything but the element type lives here, since a QObject cannot be a
/// template; QorPackageController<T> adds the batch fetch.
class QorPackageControllerBase : public ChangeNotifier
{
    Q_OBJECT
public:
    /// How long notices are held back while the pages move.
    static constexpr int noticeIntervalMs = 300;

    explicit QorPackageControllerBase(QObject *parent = nullptr);
    ~QorPackageControllerBase() override;
    Q_DISABLE_COPY_MOVE(QorPackageControllerBase)

    [[nodiscard]] PageScroller *pageScroller() const { return _pageScroller.get(); }
    [[nodiscard]] ListScroller *listScroller() const { return _listScroller.get(); }

    /// The whole page last settled on (the page nearest to the viewport).
    [[nodiscard]] int activePage() const { return static_cast<int>(_activePage); }
    /// True while a notice is held back.
    [[nodiscard]] bool animationIsRunning() const { return _animationTimer.isActive(); }
    [[nodiscard]] QString activeElementId() const { return _activeElementId; }

    /// Moves the pages to `page` (500 ms, ease-in) and notifies at once. A move to another page
    /// holds notices back (animationIsRunning()) from here, not from its first movement.
    virtual void setPage(int page);
    virtual void setActiveElementId(const QString &id);
    /// Called by the list view when the user asks for a refresh; does nothing here.
    virtual void refreshList();
    /// The list index of the element with that id.
    [[nodiscard]] virtual int matchElementIdToIndex(const QString &id) const = 0;
    /// Scrolls the attached list so the active element is at the top (300 ms); without a list
    /// it does nothing.
    virtual void scrollToActiveElement();

    void dispose() override;

protected:
    /// Arms the notice timer and starts listening to the page scroller; run by the constructor.
    void initialize();

private:
    void onPageMoved();
    void onAnimationTimer();

    std::unique_ptr<PageScroller> _pageScroller;
    std::unique_ptr<ListScroller> _listScroller;
    bool _isDisposed = false;
    bool _isInitialized = false;
    QTimer _animationTimer;
    // The first run of the timer only marks "no notice pending"; later runs carry the
    // trailing notice.
    bool _trailingNoticeDue = false;
    double _activePage = 0.0;
    QString _activeElementId;
};

/// The controller over lists of T.
template<typename T>
class QorPackageController : public QorPackageControllerBase
{
public:
    using QorPackageControllerBase::QorPackageControllerBase;

    /// The next batch of elements after `lastIndex` (the last fully visible item of the list);
    /// none here.
    virtual QCoro::Task<QList<T>> fetchBatch(int lastIndex)
    {
        Q_UNUSED(lastIndex);
        co_return QList<T> {};
    }
};
