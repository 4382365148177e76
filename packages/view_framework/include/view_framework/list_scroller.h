#pragma once

#include <QAbstractItemView>
#include <QObject>
#include <QPointer>

class QVariantAnimation;

/// The scroll controller a caller hands to a list view: brings a row to the top of the view,
/// animating the vertical scroll bar (0 ms jumps).
class ListScroller : public QObject
{
    Q_OBJECT
public:
    explicit ListScroller(QObject *parent = nullptr);
    ~ListScroller() override;
    Q_DISABLE_COPY_MOVE(ListScroller)

    void attach(QAbstractItemView *view);
    void detach();
    [[nodiscard]] bool isAttached() const { return !_view.isNull(); }
    [[nodiscard]] QAbstractItemView *view() const { return _view.data(); }

    /// Scrolls so `row` (of the view's root, column 0) is at the top; out-of-range rows are
    /// ignored.
    void scrollToIndex(int row, int durationMs = 300);
    [[nodiscard]] bool isAnimating() const;

private:
    QPointer<QAbstractItemView> _view;
    QVariantAnimation *_animation = nullptr;
};
