#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

class QGraphicsDropShadowEffect;
class QVariantAnimation;

/// One choice of a selection grid: a card holding the label on one line, with a left edge in
/// the theme's primary colour when selected and its disabled colour otherwise. A selected card
/// sits one step lower, so the choice reads as pressed in.
class QorSelectorButton final : public QAbstractButton
{
    Q_OBJECT
public:
    QorSelectorButton(const QString &label, std::function<void()> onTap, bool selected,
        int contentHeight = 30, qreal elevation = 2, QWidget *parent = nullptr);
    ~QorSelectorButton() override;
    Q_DISABLE_COPY_MOVE(QorSelectorButton)

    void setLabel(const QString &label);
    [[nodiscard]] QString label() const { return text(); }
    void setOnTap(std::function<void()> onTap);
    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return _isSelected; }
    /// The elevation given, less one when selected (never below 0).
    [[nodiscard]] qreal effectiveElevation() const;
    /// The colour of the left edge now (it changes over 500 ms).
    [[nodiscard]] QColor edgeColor() const;
    /// A widget drawn before the label (a flag, for instance); the button owns it.
    void setLeading(QWidget *leading);
    [[nodiscard]] QWidget *leading() const { return _leading; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    [[nodiscard]] QColor targetEdgeColor() const;
    void applyElevation();
    void placeLeading();

    std::function<void()> _onTap;
    bool _isSelected = false;
    int _contentHeight;
    qreal _elevation;
    QColor _edge;
    QWidget *_leading = nullptr;
    QGraphicsDropShadowEffect *_shadow = nullptr;
    QVariantAnimation *_edgeAnimation = nullptr;
};
