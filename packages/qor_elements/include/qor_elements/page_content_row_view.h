#pragma once

#include <QAbstractItemView>

#include <functional>
#include <vector>

/// A vertical list of rows of differing heights that scales to any row count: a row is
/// measured (its delegate's size hint) only when it comes into view, unmeasured rows count
/// with the height of the first row, and row offsets come from a prefix-sum tree, so layout
/// and scrolling cost the rows on screen, not the rows in the model. The row at the top of the
/// viewport stays put while rows are measured. Scroll bars count pixels.
class PageContentRowView final : public QAbstractItemView
{
    Q_OBJECT
public:
    explicit PageContentRowView(QWidget *parent = nullptr);
    ~PageContentRowView() override;
    Q_DISABLE_COPY_MOVE(PageContentRowView)

    /// Called with the last fully visible row after every scroll, resize or change of rows,
    /// when at least one row is fully visible.
    void setVisibleItemCallback(std::function<void(int row)> callback);

    [[nodiscard]] QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    [[nodiscard]] QModelIndex indexAt(const QPoint &point) const override;

    /// The rows whose top and bottom are both inside the viewport; -1 for none.
    [[nodiscard]] int firstFullyVisibleRow() const;
    [[nodiscard]] int lastFullyVisibleRow() const;
    [[nodiscard]] int hoveredRow() const { return _hoveredRow; }
    /// The content offset of a row's top and its height (measuring it when not yet measured).
    [[nodiscard]] qint64 rowTop(int row) const;
    [[nodiscard]] int rowHeight(int row) const;
    /// Forgets every measured height (content or theme changed); the top row stays put.
    void invalidateHeights();

Q_SIGNALS:
    /// A click on a row or Enter on the current row; `position` is in the row's coordinates
    /// (-1, -1 for a key).
    void rowTapped(int row, QPoint position);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    [[nodiscard]] int horizontalOffset() const override { return 0; }
    [[nodiscard]] int verticalOffset() const override;
    [[nodiscard]] bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &, QItemSelectionModel::SelectionFlags) override { }
    [[nodiscard]] QRegion visualRegionForSelection(const QItemSelection &selection) const override;

    void reset() override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
        const QList<int> &roles = {}) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void rebuild(bool keepTop);
    void setHeight(int row, int height) const;
    [[nodiscard]] int measure(int row) const;
    [[nodiscard]] int rowAt(qint64 y) const;
    [[nodiscard]] qint64 totalHeight() const;
    void layoutViewport();
    void notifyVisible();
    void setHoveredRow(int row);

    std::function<void(int)> _visibleItemCallback;
    // Heights as counted (measured, or the estimate), their prefix-sum tree, and which are
    // measured. Mutable: measuring is part of answering where a row is.
    mutable std::vector<int> _heights;
    mutable std::vector<qint64> _tree;
    mutable std::vector<bool> _measured;
    int _estimate = 0;
    // The row a "to the top" scroll aims at, the scroll value it was first aimed with and the
    // row's top when last seen. Rows measured on the way move the row; when the scroll arrives
    // at either value, the row is put at the top exactly.
    int _targetRow = -1;
    qint64 _targetAim = 0;
    qint64 _targetValue = 0;
    int _measuredWidth = -1;
    int _pressedRow = -1;
    int _hoveredRow = -1;
    mutable bool _laying = false;
};
