/*
 * Paints a selectable card with a coloured strip along its left edge, a drop shadow and an
 * optional leading widget. setSelected() drives a change: it lowers the shadow and animates the
 * strip, whose colour paintEvent() asks from edgeColor(). Mouse and keyboard presses both end in
 * the clicked signal, which runs the stored callback. The height is fixed at construction, so a
 * layout can vary the width alone.
 */
#include "qor_buttons/selector_button.h"

#include "text_lines_p.h"

#include <qor_themes/app_theme.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
constexpr int selectionMs = 500;
constexpr int cardMargin = 4;
constexpr int verticalPadding = 4;
constexpr int selectorPadding = 12;
constexpr int edgeWidth = 4;
constexpr int leadingGap = 8;
} // namespace

QorSelectorButton::QorSelectorButton(const QString &label, std::function<void()> onTap,
    bool selected, int contentHeight, qreal elevation, QWidget *parent)
    : QAbstractButton(parent)
    , _onTap(std::move(onTap))
    , _isSelected(selected)
    , _contentHeight(contentHeight)
    , _elevation(elevation)
    , _shadow(new QGraphicsDropShadowEffect(this))
    , _edgeAnimation(new QVariantAnimation(this))
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A content height of 40 gives 40 + 2 * (4 + 4) = 56 pixels. The margin lies outside the card
    // and holds the focus ring.
    setFixedHeight(_contentHeight + 2 * (cardMargin + verticalPadding));
    setGraphicsEffect(_shadow);
    _edgeAnimation->setDuration(selectionMs);
    connect(_edgeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _edge = value.value<QColor>();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The copy keeps the callable alive if it calls setOnTap() or destroys this button while
        // it runs.
        const auto onTap = _onTap;
        if (onTap)
            onTap();
    });
    applyElevation();
}

QorSelectorButton::~QorSelectorButton() = default;

void QorSelectorButton::setLabel(const QString &label)
{
    if (label == text())
        return;
    setText(label);
    update();
}

void QorSelectorButton::setOnTap(std::function<void()> onTap)
{
    _onTap = std::move(onTap);
}

void QorSelectorButton::setSelected(bool selected)
{
    if (selected == _isSelected)
        return;
    // Read before the flag flips and the animation stops: at rest edgeColor() would otherwise
    // already give the new target, and in mid-change this picks up the blend on screen, so a quick
    // reversal does not jump.
    const QColor from = edgeColor();
    _isSelected = selected;
    applyElevation();
    _edgeAnimation->stop();
    // A hidden button needs no animation; with it stopped, edgeColor() gives the theme colour of
    // the new state.
    if (!isVisible()) {
        update();
        return;
    }
    // Once the animation runs, edgeColor() returns this field, so it must hold the start colour
    // before the first tick.
    _edge = from;
    _edgeAnimation->setStartValue(from);
    _edgeAnimation->setEndValue(targetEdgeColor());
    _edgeAnimation->start();
}

qreal QorSelectorButton::effectiveElevation() const
{
    // A selected card drops by one step: 2 becomes 1, while 0 stays 0 instead of turning negative.
    return std::max<qreal>(0, _isSelected ? _elevation - 1 : _elevation);
}

void QorSelectorButton::setLeading(QWidget *leading)
{
    if (leading == _leading)
        return;
    // The button owns its leading widget, so the old one dies here; passing null just removes it.
    delete _leading;
    _leading = leading;
    if (_leading) {
        _leading->setParent(this);
        // Presses on the leading widget fall through, which makes the whole card one click target.
        _leading->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Reparenting hides a widget, so it has to be shown again.
        _leading->show();
    }
    placeLeading();
    update();
}

QColor QorSelectorButton::targetEdgeColor() const
{
    const AppTheme &theme = currentTheme(this);
    return _isSelected ? theme.colorScheme.primary : theme.disabledColor;
}

void QorSelectorButton::applyElevation()
{
    // An elevation of 2 gives a blur radius of 6 and an offset of 1; at 0 the effect is switched
    // off.
    const qreal elevation = effectiveElevation();
    _shadow->setEnabled(elevation > 0);
    // A higher card throws a wider, lower shadow.
    _shadow->setBlurRadius(elevation * 3);
    _shadow->setOffset(0, elevation / 2);
    QColor shadow = currentTheme(this).colorScheme.shadow;
    if (!shadow.isValid())
        shadow = QColor(Qt::black);
    // Applied after the fallback, so the theme's colour and plain black both end at 30 percent.
    shadow.setAlphaF(0.3);
    _shadow->setColor(shadow);
}

QSize QorSelectorButton::sizeHint() const
{
    const QFontMetricsF metrics(currentTheme(this).textTheme.bodyLarge.font);
    // Without a leading widget the hint is the text's width plus 2 * (4 + 12) + 4 = 36 pixels.
    const int leadingWidth = _leading ? _leading->sizeHint().width() + leadingGap : 0;
    return {int(metrics.horizontalAdvance(text())) + leadingWidth
            + 2 * (cardMargin + selectorPadding) + edgeWidth,
        height()};
}

QSize QorSelectorButton::minimumSizeHint() const
{
    // Leaves the text out, since painting elides it: a layout may squeeze the card to 12 pixels.
    return {2 * cardMargin + edgeWidth, height()};
}

void QorSelectorButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeLeading();
}

QColor QorSelectorButton::edgeColor() const
{
    // Outside a change the theme is read afresh, so a theme published above later counts.
    return _edgeAnimation->state() == QAbstractAnimation::Running ? _edge : targetEdgeColor();
}

void QorSelectorButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    // The effect stores its colour, unlike the strip, so it is taken from the theme again at each
    // show.
    applyElevation();
}

void QorSelectorButton::placeLeading()
{
    if (!_leading)
        return;
    const QSize size = _leading->sizeHint();
    // 4 + 4 + 12 = 20 pixels, the same inset at which paintEvent() starts its content; the two
    // must change together.
    const int left = cardMargin + edgeWidth + selectorPadding;
    _leading->setGeometry(left, (height() - size.height()) / 2, size.width(), size.height());
}

void QorSelectorButton::keyPressEvent(QKeyEvent *event)
{
    if (!buttons_detail::pressOnEnter(this, event))
        QAbstractButton::keyPressEvent(event);
}

void QorSelectorButton::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = currentTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(cardMargin, cardMargin, -cardMargin, -cardMargin);
    const qreal radius = theme.card.radius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.cardColor.isValid() ? theme.cardColor : theme.colorScheme.surface);
    painter.drawRoundedRect(card, radius, radius);
    // The pressed veil goes over the card but under the strip and the text, which keep their
    // colours.
    if (isDown()) {
        QColor veil = theme.colorScheme.primary;
        veil.setAlphaF(0.12);
        painter.setBrush(veil);
        painter.drawRoundedRect(card, radius, radius);
    }
    // Around the card, in its margin, so the selected edge keeps its colour.
    if (hasFocus())
        buttons_detail::drawFocusRing(painter, QRectF(rect()), radius, theme);
    // The strip is a plain rectangle, so the clip rounds its outer corners; restore() lifts the
    // clip before the text is drawn.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(card, radius, radius);
    painter.setClipPath(clip);
    painter.fillRect(QRectF(card.left(), card.top(), edgeWidth, card.height()), edgeColor());
    painter.restore();

    QRectF content = card.adjusted(
        edgeWidth + selectorPadding, verticalPadding, -selectorPadding, -verticalPadding);
    // Matches placeLeading(), so the text begins one gap to the right of the leading widget.
    if (_leading)
        content.setLeft(content.left() + _leading->sizeHint().width() + leadingGap);
    const TextStyle &style = theme.textTheme.bodyLarge;
    const QString line
        = QFontMetricsF(style.font).elidedText(text(), Qt::ElideRight, content.width());
    painter.setFont(style.font);
    painter.setPen(style.color.isValid() ? style.color : theme.colorScheme.onSurface);
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, line);
}
