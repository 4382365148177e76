#pragma once

#include <QEasingCurve>
#include <QPoint>
#include <QWidget>

#include <optional>
#include <vector>

class QVariantAnimation;

/// A horizontal strip of pages, one page per viewport. Pages sit side by side in a child
/// container that moves; a mouse drag moves it and the release settles on the nearest page.
/// A resize keeps the current page. A move to a page more than one page away does not pass
/// the pages between: while it runs, its page is laid next to the one it leaves and the strip
/// slides one page, so the page shows from the move's first frame. position() stays the page
/// asked (it runs from the start to the page), only where the pages are drawn differs.
class PageView : public QWidget
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);
    ~PageView() override;
    Q_DISABLE_COPY_MOVE(PageView)

    /// Replaces the pages (takes ownership; the old ones not among the new are deleted, and
    /// those among them stay as they are). The position is kept
    /// when still in range, else clamped. A move under way, or one asked for a page there was
    /// not yet, goes on to its page once the new pages have it.
    void setPages(std::vector<QWidget *> pages);
    [[nodiscard]] int count() const;
    [[nodiscard]] QWidget *page(int index) const;
    /// The fractional page the viewport shows (1.5 = half way between pages 1 and 2).
    [[nodiscard]] qreal position() const { return _position; }
    /// The nearest whole page.
    [[nodiscard]] int currentPage() const;

    /// A page past either end moves to the end, and is taken up by a later setPages that has it.
    /// A move asked while one that skips pages runs starts from where the strip is drawn.
    void animateToPage(int page, int durationMs, const QEasingCurve &curve);
    void jumpToPage(int page);
    /// Shows a fractional position at once (a scroll controller restoring a page, tests).
    void jumpToPosition(qreal position);
    [[nodiscard]] bool isAnimating() const;
    /// Duration of the settle after a drag.
    void setSettleDurationMs(int durationMs) { _settleMs = durationMs; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

Q_SIGNALS:
    void positionChanged(qreal position);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // A move that skips the pages between: the target page is drawn in the slot next to where
    // the move started, and the page of that slot in the target's slot, until it ends.
    struct Skip
    {
        qreal from = 0;
        int slot = 0;
        int target = 0;
    };

    void startMove(qreal target, int durationMs, const QEasingCurve &curve);
    [[nodiscard]] std::optional<Skip> skipFor(qreal target) const;
    void endSkip();
    [[nodiscard]] qreal drawnPosition() const;
    [[nodiscard]] int slotOf(int page) const;
    void setPosition(qreal position);
    void forgetAskedPageWhenReached();
    void layoutPages();
    [[nodiscard]] qreal clampPosition(qreal position) const;

    QWidget *_strip;
    std::vector<QWidget *> _pages;
    qreal _position = 0;
    QVariantAnimation *_animation = nullptr;
    int _settleMs = 300;
    bool _pressed = false;
    bool _dragging = false;
    QPoint _pressPos;
    qreal _pressPosition = 0;
    // The page the last move was asked for, until a drag or a jump takes over or it is reached.
    std::optional<int> _askedPage;
    std::optional<Skip> _skip;
    int _askedDurationMs = 0;
    QEasingCurve _askedCurve;
};
