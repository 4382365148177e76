#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_entities/item_uid.h>

#include <QAbstractScrollArea>
#include <QList>
#include <QRect>

#include <functional>
#include <memory>
#include <vector>

struct AppTheme;
class QorUidElement;

/// The unique ids of a line as chips in wrapped runs, in list order, inside its own scrolling
/// viewport: the wrap is the scroll area, and its vertical scroll bar is the scroll controller a
/// caller drives. All chips are painted by this one widget and found by hit testing, so
/// thousands of ids cost no widgets; the layout is kept until the width or the data change.
///
/// Callbacks: with only a delete callback every chip has a close mark that calls it; with only a
/// select callback a click on a chip calls it; with both or neither the chips have no action.
class UidsWrap : public QAbstractScrollArea
{
    Q_OBJECT
public:
    using UidCallback = std::function<void(const ItemUid &)>;
    using DraggableTest = std::function<bool(const ItemUid &)>;

    UidsWrap(QList<ItemUid> uids, DraggableTest isDraggable, UidChipSizes size,
        UidCallback onDelete = {}, UidCallback onSelect = {}, QWidget *parent = nullptr);
    ~UidsWrap() override;

    void setUids(QList<ItemUid> uids);
    [[nodiscard]] const QList<ItemUid> &uids() const { return _uids; }
    void setDraggableTest(DraggableTest isDraggable);
    void setChipSize(UidChipSizes size);
    [[nodiscard]] UidChipSizes chipSize() const { return _size; }
    void setCallbacks(UidCallback onDelete, UidCallback onSelect);

    /// Measures the chips again (after a change of theme or of the ids' states).
    void refresh();

    /// The chip of one id, as a widget of its own, with the same colours and callbacks.
    [[nodiscard]] std::unique_ptr<QorUidElement> buildElement(const ItemUid &uid) const;

    // Geometry in content coordinates (0, 0 is the top of the first run) for the viewport's
    // current width.
    [[nodiscard]] QRect chipRect(qsizetype index) const;
    /// The close mark of a chip; empty when chips have no delete action.
    [[nodiscard]] QRect deleteMarkRect(qsizetype index) const;
    /// The chip under a content point (the one painted on top), or -1.
    [[nodiscard]] qsizetype chipAt(const QPoint &contentPoint) const;
    [[nodiscard]] int contentHeight() const;
    /// Where a content point is in the viewport now.
    [[nodiscard]] QPoint toViewport(const QPoint &contentPoint) const;
    /// How many layouts were computed; the layout is cached between paints.
    [[nodiscard]] int layoutCount() const { return _layoutCount; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class ChipAction { none, remove, select };
    [[nodiscard]] ChipAction action() const;
    void measure() const;
    /// Flows the measured chips into runs `width` wide; returns the height they take.
    int flow(int width, std::vector<QRect> *rects, std::vector<qsizetype> *runStarts) const;
    void ensureLayout() const;
    void updateScrollBar();
    void startDrag(qsizetype index, const QPoint &pressContentPoint);

    QList<ItemUid> _uids;
    DraggableTest _isDraggable;
    UidChipSizes _size;
    UidCallback _onDelete;
    UidCallback _onSelect;

    // Measured once per data, size class or theme; laid out once per width.
    mutable bool _measured = false;
    mutable const AppTheme *_measuredTheme = nullptr;
    mutable std::vector<float> _advances;
    mutable std::vector<int> _widths;
    mutable std::vector<QRect> _rects;
    // Index of the first chip of each run.
    mutable std::vector<qsizetype> _runStarts;
    mutable int _laidOutWidth = -1;
    mutable int _contentHeight = 0;
    mutable int _chipHeight = 0;
    mutable int _layoutCount = 0;

    qsizetype _pressed = -1;
    QPoint _pressPoint;
    qsizetype _dragging = -1;
};
