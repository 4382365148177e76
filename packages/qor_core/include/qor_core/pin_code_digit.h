#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class LogInModel;
class QVariantAnimation;

/// One dot of the PIN row: filled once the PIN has more digits than its position.
class PinCodeDigit final : public QWidget
{
    Q_OBJECT
public:
    explicit PinCodeDigit(int position, QWidget *parent = nullptr);
    ~PinCodeDigit() override;
    Q_DISABLE_COPY_MOVE(PinCodeDigit)

    void refresh();
    [[nodiscard]] int position() const { return _position; }
    [[nodiscard]] bool isFilled() const { return _isFilled; }
    /// The colour the dot is drawn in now (it changes over 300 ms).
    [[nodiscard]] QColor fill() const { return _fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _position;
    QPointer<LogInModel> _model;
    bool _hasLookedUp = false;
    bool _isFilled = false;
    QColor _fill;
    QVariantAnimation *_fade = nullptr;
};
