#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>

class QVariantAnimation;

/// The handle through which the owner of a RotatingIconButton turns it. Until a button binds
/// it, and again once that button is gone, onSimulateClick does nothing.
class RotationIconButtonController final : public QObject
{
    Q_OBJECT
public:
    explicit RotationIconButtonController(QObject *parent = nullptr);

    std::function<void()> onSimulateClick;

    /// Calls onSimulateClick.
    void simulateClick() const;

private:
    friend class RotatingIconButton;
    // The button bound last; only it unbinds when it goes.
    QPointer<QObject> _boundButton;
};

/// A 48 × 48 icon button whose icon turns between upright and half a turn. Pressing it only
/// calls its callback; the owner turns it through the controller, so the icon follows the
/// owner's state (an expansion opened by other means as well) rather than the presses.
class RotatingIconButton final : public QAbstractButton
{
    Q_OBJECT
public:
    RotatingIconButton(std::function<void()> onPressed, RotationIconButtonController *controller,
        const QIcon &icon, QWidget *parent = nullptr);
    ~RotatingIconButton() override;
    Q_DISABLE_COPY_MOVE(RotatingIconButton)

    void setOnPressed(std::function<void()> onPressed);
    void setIconImage(const QIcon &icon);
    /// Flips the playing flag and turns forward to half a turn when playing, back otherwise.
    void rotate();

    [[nodiscard]] bool isPlaying() const { return _isPlaying; }
    /// 0 upright, 0.5 half a turn.
    [[nodiscard]] qreal turns() const { return _turns; }
    [[nodiscard]] bool isAnimating() const;

    [[nodiscard]] QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> _onPressed;
    QPointer<RotationIconButtonController> _controller;
    QIcon _icon;
    bool _isPlaying = false;
    qreal _turns = 0;
    QVariantAnimation *_animation = nullptr;
};
