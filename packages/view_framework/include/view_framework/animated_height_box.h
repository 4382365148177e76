#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

/// A box whose fixed height animates to a target height; its child fills the width and is
/// clipped to the box (expanding and collapsing sections).
class AnimatedHeightBox : public QWidget
{
    Q_OBJECT
public:
    explicit AnimatedHeightBox(int durationMs = 300, QWidget *parent = nullptr);
    ~AnimatedHeightBox() override;
    Q_DISABLE_COPY_MOVE(AnimatedHeightBox)

    /// Reparents `child` into the box (nullptr for none); a previous child is deleted.
    void setChild(QWidget *child);
    [[nodiscard]] QWidget *child() const;

    void setTargetHeight(int height, bool animate = true);
    [[nodiscard]] int targetHeight() const { return _target; }
    [[nodiscard]] bool isAnimating() const;
    [[nodiscard]] int durationMs() const { return _durationMs; }
    void setDurationMs(int durationMs) { _durationMs = durationMs; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// The height reached the target.
    void finished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyHeight(int height);
    void layoutChild();

    int _durationMs;
    int _target = 0;
    QPointer<QWidget> _child;
    QVariantAnimation *_animation = nullptr;
};
