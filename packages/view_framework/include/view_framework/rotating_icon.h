#pragma once

#include <QIcon>
#include <QWidget>

class QVariantAnimation;

/// Paints an icon rotated about its centre, e.g. an expand arrow that turns when a section opens.
class RotatingIcon : public QWidget
{
    Q_OBJECT
public:
    explicit RotatingIcon(QWidget *parent = nullptr);
    ~RotatingIcon() override;
    Q_DISABLE_COPY_MOVE(RotatingIcon)

    void setIcon(const QIcon &icon);
    [[nodiscard]] QIcon icon() const { return _icon; }
    void setIconSize(int size);
    [[nodiscard]] int iconSize() const { return _iconSize; }

    /// Turns to `turns` (0 = upright, 0.5 = half a turn); 0 ms sets it at once.
    void animateTo(qreal turns, int durationMs = 300);
    void setTurns(qreal turns);
    [[nodiscard]] qreal turns() const { return _turns; }
    [[nodiscard]] bool isAnimating() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon _icon;
    int _iconSize = 24;
    qreal _turns = 0;
    QVariantAnimation *_animation = nullptr;
};
