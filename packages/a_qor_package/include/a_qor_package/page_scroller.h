#pragma once

#include <view_framework/page_view.h>

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

/// The controller of a paged view: a PageView attaches to it, and its owner reads the
/// fractional page, moves the pages and listens to every movement. It keeps the page while no
/// view is attached and restores it on the next view (keep page).
class PageScroller : public QObject
{
    Q_OBJECT
public:
    explicit PageScroller(int initialPage = 0, QObject *parent = nullptr);
    ~PageScroller() override;
    Q_DISABLE_COPY_MOVE(PageScroller)

    /// Attaches `view` (one at a time) and shows the kept page on it.
    void attach(PageView *view);
    void detach();
    [[nodiscard]] PageView *view() const { return _view.data(); }
    [[nodiscard]] bool isAttached() const { return !_view.isNull(); }

    /// The fractional page in view (the kept page when no view is attached).
    [[nodiscard]] qreal page() const;
    void animateToPage(int page, int durationMs, const QEasingCurve &curve);
    /// Moves to a fractional position at once, as a drag does.
    void jumpTo(qreal position);

    /// Detaches and ignores every later request; calling it again does nothing.
    void dispose();
    [[nodiscard]] bool isDisposed() const { return _isDisposed; }

Q_SIGNALS:
    /// Every movement of the pages.
    void pageChanged(qreal page);

private:
    void follow(qreal position);

    qreal _page;
    QPointer<PageView> _view;
    QMetaObject::Connection _viewConnection;
    bool _isDisposed = false;
};
