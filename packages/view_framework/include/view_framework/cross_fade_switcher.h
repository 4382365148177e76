#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QGraphicsOpacityEffect;
class QVariantAnimation;

/// Shows one child at a time and cross-fades to the next one. The first child shows at once;
/// the child faded out is deleted when the fade ends. Its size hint follows the current child.
class CrossFadeSwitcher : public QWidget
{
    Q_OBJECT
public:
    explicit CrossFadeSwitcher(int durationMs = 300, QWidget *parent = nullptr);
    ~CrossFadeSwitcher() override;
    Q_DISABLE_COPY_MOVE(CrossFadeSwitcher)

    /// Cross-fades from the current child to `child` (nullptr fades to nothing).
    void switchTo(std::unique_ptr<QWidget> child);
    [[nodiscard]] QWidget *current() const;
    [[nodiscard]] bool isAnimating() const;
    [[nodiscard]] int durationMs() const { return _durationMs; }
    void setDurationMs(int durationMs) { _durationMs = durationMs; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;

Q_SIGNALS:
    /// The fade ended (also emitted at once when there was no fade).
    void switched();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void finishFade();

    int _durationMs;
    QPointer<QWidget> _current;
    QPointer<QWidget> _outgoing;
    QVariantAnimation *_fade = nullptr;
};
