/*
 * Draws a themed push button with an optional icon and fades it in and out of its layout. Two
 * flags carry the visibility: _isShown is what the caller asked for, _takesSpace tells whether the
 * button still holds its place, and they differ while it fades out. applyGeometry turns both into
 * focus policy, size limits and size policy, so a change to either flag, the height or the width
 * has to be followed by it. Colours are resolved at each paint through resolveColors, which a
 * subclass may override.
 */
#include "qor_buttons/action_button.h"

#include "text_lines_p.h"

#include <qor_themes/app_theme.h>

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
constexpr int fadeMs = 300;
constexpr qreal horizontalPadding = 12;
constexpr qreal glyphSize = 24;
constexpr qreal iconGap = 8;
constexpr int maxLabelLines = 2;
} // namespace

QorActionButton::QorActionButton(
    const QString &label, std::function<void()> onPressed, QWidget *parent)
    : QAbstractButton(parent)
    , _onPressed(std::move(onPressed))
    , _fade(new QVariantAnimation(this))
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    _fade->setDuration(fadeMs);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _opacity = value.toReal();
        update();
    });
    // Only the end of a fade-out gives the place up; doing so when hiding starts would make the
    // button vanish at once. The end of a fade-in fails the first test.
    connect(_fade, &QVariantAnimation::finished, this, [this] {
        if (!_isShown && _takesSpace) {
            _takesSpace = false;
            applyGeometry();
        }
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A hidden button, or one fading out, is gone for the user, keyboard included.
        if (!_isShown)
            return;
        // A copy: the callback may replace the button's callback or delete the button.
        const auto onPressed = _onPressed;
        // An empty callback is allowed and makes the click do nothing; calling an empty
        // std::function would throw.
        if (onPressed)
            onPressed();
    });
    applyGeometry();
}

QorActionButton::~QorActionButton() = default;

void QorActionButton::setLabel(const QString &label)
{
    if (label == text())
        return;
    setText(label);
    updateGeometry();
}

void QorActionButton::setOnPressed(std::function<void()> onPressed)
{
    _onPressed = std::move(onPressed);
}

void QorActionButton::setIconName(const QString &name)
{
    if (name == _iconName)
        return;
    _iconName = name;
    update();
}

void QorActionButton::setButtonHeight(int height)
{
    if (height == _height)
        return;
    _height = height;
    applyGeometry();
}

void QorActionButton::setButtonWidth(std::optional<int> width)
{
    if (width == _width)
        return;
    _width = width;
    applyGeometry();
}

// Changes the colours only: the click handler tests _isShown and not this flag, so an inactive
// button still calls its callback.
void QorActionButton::setActive(bool active)
{
    if (active == _isActive)
        return;
    _isActive = active;
    update();
}

void QorActionButton::setShown(bool shown)
{
    if (shown == _isShown)
        return;
    _isShown = shown;
    // Drops the focus before any fade begins. The size stays as it was, because _takesSpace still
    // has its old value.
    applyGeometry();
    // Off screen there is nothing to fade. The running fade is stopped so it cannot overwrite the
    // final opacity, then place and opacity jump to their end values.
    if (!isVisible()) {
        _fade->stop();
        _takesSpace = shown;
        _opacity = shown ? 1 : 0;
        applyGeometry();
        return;
    }
    // Showing takes the place first and then fades in, since a fade in a 0 by 0 widget would not
    // be seen. Hiding fades first and leaves the place to the finished handler.
    if (shown) {
        _takesSpace = true;
        applyGeometry();
    }
    fadeTo(shown ? 1 : 0);
}

// An empty optional hands the colour back to the scheme's primary.
void QorActionButton::setBackgroundColor(std::optional<QColor> color)
{
    _background = std::move(color);
    update();
}

void QorActionButton::setForegroundColor(std::optional<QColor> color)
{
    _foreground = std::move(color);
    update();
}

void QorActionButton::setBorderColor(std::optional<QColor> color)
{
    _border = std::move(color);
    update();
}

ActionButtonColors QorActionButton::colors() const
{
    return resolveColors(currentTheme(this));
}

ActionButtonColors QorActionButton::resolveColors(const AppTheme &theme) const
{
    const ColorScheme &scheme = theme.colorScheme;
    // The three colours set by the caller count only while active. An invalid surfaceTint falls
    // back to primary.
    if (!_isActive) {
        const QColor tint = scheme.surfaceTint.isValid() ? scheme.surfaceTint : scheme.primary;
        return {tint, theme.disabledColor, theme.disabledColor};
    }
    return {_background.value_or(scheme.primary), _foreground.value_or(scheme.onPrimary),
        _border.value_or(scheme.primary)};
}

QSize QorActionButton::sizeHint() const
{
    if (!_takesSpace)
        return {0, 0};
    if (_width)
        return {*_width, _height};
    const TextStyle &style = currentTheme(this).textTheme.displayMedium;
    const qreal labelWidth = QFontMetricsF(style.font).horizontalAdvance(text());
    const qreal iconWidth = _iconName.isEmpty() ? 0 : glyphSize + iconGap;
    // The added 1 makes up for int() dropping the fraction: a label 80.4 wide with an icon gives
    // 80.4 + 32 + 24 + 1 = 137.4, so 137.
    return {int(labelWidth + iconWidth + 2 * horizontalPadding + 1), _height};
}

QSize QorActionButton::minimumSizeHint() const
{
    if (!_takesSpace)
        return {0, 0};
    // Without a set width a layout may squeeze the button to nothing; the label then wraps within
    // what is left.
    return {_width.value_or(0), _height};
}

void QorActionButton::applyGeometry()
{
    setFocusPolicy(_isShown ? Qt::StrongFocus : Qt::NoFocus);
    if (!_isShown && hasFocus())
        clearFocus();
    if (!_takesSpace) {
        setFixedSize(0, 0);
    } else {
        setFixedHeight(_height);
        if (_width) {
            setFixedWidth(*_width);
        } else {
            // Both limits are reset to undo an earlier setFixedSize(0, 0) or setFixedWidth, which
            // would otherwise keep the button from stretching again.
            setMinimumWidth(0);
            setMaximumWidth(QWIDGETSIZE_MAX);
        }
        setSizePolicy(_width ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    updateGeometry();
    update();
}

void QorActionButton::fadeTo(qreal opacity)
{
    // Starts from the opacity now on screen, so a reversal does not jump: hidden down to 0.4 and
    // shown again, it runs from 0.4 to 1.
    _fade->stop();
    _fade->setStartValue(_opacity);
    _fade->setEndValue(opacity);
    _fade->start();
}

void QorActionButton::paintEvent(QPaintEvent *)
{
    if (!_takesSpace || _opacity <= 0 || width() == 0 || height() == 0)
        return;
    const AppTheme &theme = currentTheme(this);
    const ActionButtonColors colors = resolveColors(theme);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(_opacity);

    // Half a pixel in on each side, so the border's 1 wide pen stays inside the widget instead of
    // being cut at its edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = theme.button.radius;
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.background);
    painter.drawRoundedRect(box, radius, radius);
    if (isDown()) {
        // The press feedback: a light veil of the foreground colour.
        QColor veil = colors.foreground;
        veil.setAlphaF(0.12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(veil);
        painter.drawRoundedRect(box, radius, radius);
    }
    if (hasFocus())
        buttons_detail::drawFocusRing(painter, QRectF(rect()), radius, theme, colors.foreground);

    const QRectF content = labelRect();
    if (!_iconName.isEmpty()) {
        // The icon goes into the room labelRect left free: the content starts at 0.5 + 12 + 24 + 8
        // = 44.5, so the icon starts at 12.5.
        const QRectF iconRect(content.left() - iconGap - glyphSize,
            content.center().y() - glyphSize / 2, glyphSize, glyphSize);
        buttons_detail::drawGlyph(painter, iconRect, _iconName, colors.foreground, glyphSize);
    }
    const TextStyle &style = theme.textTheme.displayMedium;
    const QStringList lines
        = buttons_detail::wrappedLines(text(), style.font, content.width(), maxLabelLines);
    painter.setPen(colors.foreground);
    buttons_detail::drawLines(painter, content, lines, style.font, style.lineSpacing());
}

void QorActionButton::keyPressEvent(QKeyEvent *event)
{
    if (!buttons_detail::pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

QRectF QorActionButton::labelRect() const
{
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QRectF content = box.adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    if (!_iconName.isEmpty())
        content.setLeft(content.left() + glyphSize + iconGap);
    return content;
}

// Wraps with the same font, width and line limit as paintEvent; change them together, or this no
// longer reports what is drawn.
QStringList QorActionButton::shownLines() const
{
    const AppTheme &theme = currentTheme(this);
    return buttons_detail::wrappedLines(
        text(), theme.textTheme.displayMedium.font, labelRect().width(), maxLabelLines);
}
