/*
 * Shows a column of action buttons that can expand and collapse, built wholly from the owner's
 * callbacks. refresh asks for the actions of the current state, fits the buttons to them by
 * position and starts the height and toggle width animations. toggle flips the state, refreshes
 * and turns the toggle's icon; a pressed action may toggle the column before it is passed on. The
 * buttons sit in _content, which has its full height at once, while the column's own height is
 * animated and cuts off what does not fit yet.
 */
#include "qor_buttons/action_buttons_column.h"

#include "qor_buttons/action_button.h"
#include "qor_buttons/icon_button_rotate.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {
constexpr int toggleWidth = 50;

// A missing callback and an invalid colour both give nullopt, which makes the button use its theme
// colour.
std::optional<QColor> colorOf(
    const std::function<QColor(const QString &)> &callback, const QString &action)
{
    if (!callback)
        return std::nullopt;
    const QColor color = callback(action);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

// The column's top border, kept above the buttons so the first one does not cover it.
class TopRule final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), currentTheme(this).colorScheme.primary);
    }
};
} // namespace

QorActionButtonsColumn::QorActionButtonsColumn(
    Callbacks callbacks, int durationMs, int buttonHeight, QWidget *parent)
    : QWidget(parent)
    , _callbacks(std::move(callbacks))
    , _durationMs(durationMs)
    , _buttonHeight(buttonHeight)
    , _content(new QWidget(this))
    , _rule(new TopRule(this))
    , _heightAnimation(new QVariantAnimation(this))
    , _toggleAnimation(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(0);

    auto *row = new QHBoxLayout(_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _list = new QVBoxLayout;
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(0);
    row->addLayout(_list, 1);
    row->setAlignment(_list, Qt::AlignBottom);

    _toggleBox = new QWidget(_content);
    _toggleBox->setFixedSize(0, _buttonHeight);
    auto *toggleLayout = new QHBoxLayout(_toggleBox);
    toggleLayout->setContentsMargins(0, 0, 0, 0);
    // Made before the toggle, whose constructor binds itself to this controller.
    _toggleController = new RotationIconButtonController(this);
    const QColor iconColor = currentTheme(this).colorScheme.primary;
    // The expand glyph turned half a turn reads as "collapse": the toggle's icon follows the
    // expanded state through the rotating button.
    _toggle = new RotatingIconButton([this] { toggle(); }, _toggleController,
        materialIcon(u"expand_more", iconColor, 24), _toggleBox);
    toggleLayout->addWidget(_toggle, 0, Qt::AlignCenter);
    row->addWidget(_toggleBox, 0, Qt::AlignBottom);

    _heightAnimation->setDuration(_durationMs);
    connect(_heightAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setFixedHeight(value.toInt()); });
    _toggleAnimation->setDuration(_durationMs);
    connect(_toggleAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { _toggleBox->setFixedWidth(value.toInt()); });

    // Comes last because it fills _list and sizes _toggleBox. With _hasRefreshed still false, both
    // sizes are set without animation.
    refresh();
}

QorActionButtonsColumn::~QorActionButtonsColumn() = default;

void QorActionButtonsColumn::refresh()
{
    _actions = _callbacks.actions ? _callbacks.actions(_isExpanded) : QStringList();
    // The expanded list decides whether a toggle is needed, whatever the state now. With one
    // action collapsed, three expanded and buttons 50 high, the column is 50 high with a toggle,
    // and 150 once expanded.
    const QStringList all = _callbacks.actions ? _callbacks.actions(true) : QStringList();
    const int n = int(_actions.size());

    while (_buttons.size() > n) {
        // The button pressed may be among these, still inside its click: let it finish.
        QorActionButton *surplus = _buttons.takeLast();
        surplus->hide();
        surplus->deleteLater();
    }
    // Existing buttons are kept and given new contents below, so only the difference in number is
    // created or removed.
    while (_buttons.size() < n) {
        auto *button = new QorActionButton(QString(), {}, _content);
        button->setButtonHeight(_buttonHeight);
        _list->addWidget(button);
        _buttons.append(button);
    }
    for (int i = 0; i < n; ++i) {
        const QString &action = _actions.at(i);
        QorActionButton *button = _buttons.at(i);
        button->setLabel(_callbacks.label ? _callbacks.label(action) : action);
        button->setIconName(_callbacks.icon ? _callbacks.icon(action) : QString());
        button->setActive(_callbacks.enabled ? _callbacks.enabled(action) : true);
        button->setBackgroundColor(colorOf(_callbacks.backgroundColor, action));
        button->setForegroundColor(colorOf(_callbacks.foregroundColor, action));
        button->setBorderColor(colorOf(_callbacks.borderColor, action));
        // The action is captured by value, since the next refresh replaces _actions. This may run
        // inside a click of this same button, which works because the button calls a copy of its
        // callback.
        button->setOnPressed([this, action] { pressed(action); });
    }

    // At least one button high even with no actions, to hold the toggle box, while the column
    // itself goes to 0.
    const int contentHeight = std::max(n, 1) * _buttonHeight;
    _content->setFixedHeight(contentHeight);
    animateHeight(n * _buttonHeight);
    animateToggleWidth(all.size() > 1 ? toggleWidth : 0);
    // Set only after both animate calls, which use it to recognise the first refresh.
    _hasRefreshed = true;
    // Needed here as well as in resizeEvent: the content's height may have changed while the
    // column's has not yet.
    placeContent();
}

void QorActionButtonsColumn::toggle()
{
    // Flipped first, because refresh passes the flag to the actions callback.
    _isExpanded = !_isExpanded;
    refresh();
    // The rotating button flips with every call, in step with the expanded flag.
    _toggleController->simulateClick();
}

void QorActionButtonsColumn::pressed(const QString &action)
{
    // Copied first: the press may end the column.
    const auto press = _callbacks.press;
    // Without a keepExpanded callback the column stays as it is. Toggling gives the buttons new
    // callbacks, but action stays valid: it belongs to the copy the button is running.
    const bool keep = _callbacks.keepExpanded ? _callbacks.keepExpanded(action) : true;
    if (!keep)
        toggle();
    if (press)
        press(action);
}

void QorActionButtonsColumn::animateHeight(int height)
{
    // The same target leaves a running animation alone instead of restarting it. The first refresh
    // goes on regardless, so the height is really set.
    if (height == _targetHeight && _hasRefreshed)
        return;
    _targetHeight = height;
    // Stopped before the height is set directly, or the old run would overwrite it.
    _heightAnimation->stop();
    if (!isVisible() || !_hasRefreshed) {
        setFixedHeight(height);
        return;
    }
    // Starts from the height of the moment, so a toggle half-way turns round without a jump.
    _heightAnimation->setStartValue(this->height());
    _heightAnimation->setEndValue(height);
    _heightAnimation->start();
}

void QorActionButtonsColumn::animateToggleWidth(int width)
{
    if (width == _toggleTargetWidth && _hasRefreshed)
        return;
    _toggleTargetWidth = width;
    _toggleAnimation->stop();
    if (!isVisible() || !_hasRefreshed) {
        _toggleBox->setFixedWidth(width);
        return;
    }
    _toggleAnimation->setStartValue(_toggleBox->width());
    _toggleAnimation->setEndValue(width);
    _toggleAnimation->start();
}

QSize QorActionButtonsColumn::sizeHint() const
{
    // Reports the height being animated to, not the one reached so far.
    return {QWidget::sizeHint().width(), _targetHeight};
}

QSize QorActionButtonsColumn::minimumSizeHint() const
{
    return {0, 0};
}

void QorActionButtonsColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void QorActionButtonsColumn::placeContent()
{
    // The row keeps its full height and sits on the bottom edge, so a growing column reveals
    // the buttons from the top down while the lowest stay where the thumb expects them.
    const int contentHeight = _content->height();
    // With the column at 70 and the content at 150, the top is at 70 - 150 = -80, so the lowest 70
    // pixels show. The rule is placed by the column's edge instead and so stays in view.
    _content->setGeometry(0, height() - contentHeight, width(), contentHeight);
    _rule->setGeometry(0, 0, width(), 1);
    _rule->raise();
}
