/*
 * Draws a full-width button whose label and forward arrow form one centred group, and calls a
 * replaceable callback on a click. Theme colours and fonts are read at each paint, so only the
 * label, the background and the callback are kept here. The background comes from
 * currentBackground, which depends on the pressed and enabled state.
 */
#include "qor_buttons/auth_button.h"

#include "text_lines_p.h"

#include <qor_themes/app_theme.h>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int authButtonHeight = 48;
constexpr qreal padding = 16;
constexpr qreal arrowSize = 20;
constexpr qreal arrowGap = 8;
} // namespace

AuthActionButton::AuthActionButton(std::function<void()> onPressed, const QString &label,
    const QColor &backgroundColor, QWidget *parent)
    : QAbstractButton(parent)
    , _onPressed(std::move(onPressed))
    , _background(backgroundColor)
{
    setText(label);
    setFixedHeight(authButtonHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy, so that the callback may call setOnPressed or delete the button while it runs.
        // An empty callback makes the click do nothing.
        const auto onPressed = _onPressed;
        if (onPressed)
            onPressed();
    });
    // The pressed colour shows while the button is held.
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void AuthActionButton::setOnPressed(std::function<void()> onPressed)
{
    _onPressed = std::move(onPressed);
}

void AuthActionButton::setLabel(const QString &label)
{
    setText(label);
    update();
}

void AuthActionButton::setBackgroundColor(const QColor &color)
{
    _background = color;
    update();
}

QColor AuthActionButton::currentBackground() const
{
    if (isDown() || !isEnabled())
        return currentTheme(this).disabledColor;
    return _background;
}

QSize AuthActionButton::sizeHint() const
{
    const TextStyle &style = currentTheme(this).textTheme.labelLarge;
    const qreal labelWidth = QFontMetricsF(style.font).horizontalAdvance(text());
    // The added 1 makes up for int() dropping the fraction: a label 100.5 wide gives 100.5 + 8 +
    // 20 + 32 + 1 = 161.5, so 161.
    return {int(labelWidth + arrowGap + arrowSize + 2 * padding + 1), authButtonHeight};
}

void AuthActionButton::keyPressEvent(QKeyEvent *event)
{
    // The base class gets just the keys pressOnEnter did not take, and among them handles the
    // space bar.
    if (!buttons_detail::pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

void AuthActionButton::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = currentTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(currentBackground());
    painter.drawRoundedRect(QRectF(rect()), theme.button.radius, theme.button.radius);
    if (hasFocus())
        buttons_detail::drawFocusRing(
            painter, QRectF(rect()), theme.button.radius, theme, theme.colorScheme.onPrimary);

    const TextStyle &style = theme.textTheme.labelLarge;
    const QColor foreground = theme.colorScheme.onPrimary;
    // The arrow and its gap are taken off before wrapping, so a long label cannot push the arrow
    // out of the button.
    const qreal available = width() - 2 * padding - arrowGap - arrowSize;
    const QStringList lines = buttons_detail::wrappedLines(text(), style.font, available, 2);
    // The widest line sets the group's width; using the whole available width would leave a short
    // label off centre.
    qreal textWidth = 0;
    const QFontMetricsF metrics(style.font);
    for (const QString &line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // Label and arrow form one centred group.
    const qreal groupWidth = textWidth + arrowGap + arrowSize;
    // In a button 300 wide, a label of 100 makes a group of 128 starting at 86; the arrow runs
    // from 194 to 214 and leaves 86 on the right too.
    const qreal left = (width() - groupWidth) / 2;
    painter.setPen(foreground);
    buttons_detail::drawLines(
        painter, QRectF(left, 0, textWidth, height()), lines, style.font, style.lineSpacing());
    buttons_detail::drawGlyph(painter,
        QRectF(left + textWidth + arrowGap, (height() - arrowSize) / 2, arrowSize, arrowSize),
        QStringLiteral("arrow_forward"), foreground, arrowSize);
}
