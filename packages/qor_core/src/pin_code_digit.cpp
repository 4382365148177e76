/*
 * Draws one dot that fades between the disabled and the primary colour as the model's level passes
 * its position. The model's notices run refresh(), which picks the target colour; the animation
 * writes each step into _fill and asks for a repaint, and paintEvent() draws what _fill holds.
 */
#include <qor_core/pin_code_digit.h>

#include <qor_core/log_in_model.h>

#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QPainter>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

constexpr int dotFadeMs = 300;

} // namespace

PinCodeDigit::PinCodeDigit(int position, QWidget *parent)
    : QWidget(parent)
    , _position(position)
{
    setFixedSize(15, 15);
    _fade = new QVariantAnimation(this);
    _fade->setDuration(dotFadeMs);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _fill = value.value<QColor>();
        update();
    });
    _fill = currentTheme(this).disabledColor;
    refresh();
}

PinCodeDigit::~PinCodeDigit() = default;

void PinCodeDigit::refresh()
{
    if (!_hasLookedUp && parentWidget()) {
        // The dot keeps the model it first found: it lives inside that model's page.
        _hasLookedUp = true;
        _model = Scope::watch<LogInModel>(this, &PinCodeDigit::refresh);
    }
    // Positions count from 0: at level 2 the dots at 0 and 1 are filled and the one at 2 is not.
    const bool filled = _model && _position < _model->level();
    if (filled == _isFilled)
        return;
    _isFilled = filled;
    const AppTheme &theme = currentTheme(this);
    const QColor target = filled ? theme.primaryColor : theme.disabledColor;
    _fade->stop();
    // A dot that is not visible takes its target colour at once, without a fade.
    if (!isVisible()) {
        _fill = target;
        update();
        return;
    }
    // Starts from the colour now held, so a change in mid-fade turns back without a jump.
    _fade->setStartValue(_fill);
    _fade->setEndValue(target);
    _fade->start();
}

void PinCodeDigit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_fill);
    painter.drawEllipse(rect());
}
