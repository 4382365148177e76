/*
 * Centres a child in a row of three stretch shares whose proportions follow the screen size,
 * optionally on a painted card with a shadow. The constructor fills the row first and then calls
 * applyScreenSize(), which runs again whenever the resize watch reports a change. AdaptiveForm and
 * AdaptiveRow differ only in whether the child gets the card.
 */
#include "qor_core/adaptive_containers.h"

#include "qor_core/core_helpers.h"

#include <qor_themes/app_theme.h>

#include <view_framework/window_resize_watch.h>

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int cardPadding = 16;

// The surface a form stands on.
class Card final : public QWidget
{
public:
    explicit Card(QWidget *content)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
        layout->addWidget(content);
        // A card is as wide as what stands on it, so a form that asks for its share's whole
        // width gets it through the card.
        QSizePolicy policy = sizePolicy();
        policy.setHorizontalPolicy(content->sizePolicy().horizontalPolicy());
        setSizePolicy(policy);
        const AppTheme &theme = currentTheme(this);
        auto *shadow = new QGraphicsDropShadowEffect(this);
        // Blur and offset scale with the elevation: 4 gives a blur radius of 12 and a downward
        // offset of 2.
        shadow->setBlurRadius(theme.card.elevation * 3);
        shadow->setOffset(0, theme.card.elevation / 2);
        QColor color = theme.colorScheme.shadow.isValid() ? theme.colorScheme.shadow : Qt::black;
        color.setAlphaF(0.3);
        shadow->setColor(color);
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = currentTheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.cardColor.isValid() ? theme.cardColor : theme.colorScheme.surface);
        painter.drawRoundedRect(QRectF(rect()), theme.card.radius, theme.card.radius);
    }
};

// Stretch of the middle against a side share of 1 each: normal gives 10 of 12 parts, large 6 of 8,
// extraLarge 2 of 4. On small the sides get 0, so the middle's 1 takes the whole width.
int middleShare(ScreenSize size)
{
    switch (size) {
    case ScreenSize::small:
        return 1;
    case ScreenSize::normal:
        return 10;
    case ScreenSize::large:
        return 6;
    case ScreenSize::extraLarge:
        return 2;
    }
    return 1;
}

} // namespace

AdaptiveContainer::AdaptiveContainer(QWidget *child, bool onCard, QWidget *parent)
    : QWidget(parent)
    , _child(child)
    , _row(new QHBoxLayout(this))
{
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(0);
    _row->addStretch(1);
    QWidget *middle = child;
    if (child && onCard)
        middle = new Card(child);
    if (middle) {
        // A child that does not ask for the width is centred in its share; one that does fills it.
        const bool fills = middle->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
        _row->addWidget(middle, 1, fills ? Qt::Alignment(Qt::AlignVCenter) : Qt::AlignCenter);
    } else {
        // Without a child a stretch takes the middle place, so indices 0 to 2 exist for shares()
        // and applyScreenSize().
        _row->addStretch(1);
    }
    _row->addStretch(1);
    new WindowResizeWatch(this, [this](WindowResizeWatch::Change) { applyScreenSize(); });
    applyScreenSize();
}

AdaptiveContainer::~AdaptiveContainer() = default;

std::array<int, 3> AdaptiveContainer::shares() const
{
    return {_row->stretch(0), _row->stretch(1), _row->stretch(2)};
}

void AdaptiveContainer::applyScreenSize()
{
    const ScreenSize size = CoreHelpers::getScreenSize(this);
    // The flag lets the first call through even if the size equals the initial _screenSize;
    // otherwise the row would keep the constructor's 1:1:1. Later calls within the same size class
    // leave the layout untouched.
    if (_hasApplied && size == _screenSize)
        return;
    _hasApplied = true;
    _screenSize = size;
    const int side = size == ScreenSize::small ? 0 : 1;
    _row->setStretch(0, side);
    _row->setStretch(1, middleShare(size));
    _row->setStretch(2, side);
}

AdaptiveForm::AdaptiveForm(QWidget *child, QWidget *parent)
    : AdaptiveContainer(child, true, parent)
{ }

AdaptiveRow::AdaptiveRow(QWidget *child, QWidget *parent)
    : AdaptiveContainer(child, false, parent)
{ }
