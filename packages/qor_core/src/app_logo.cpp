/*
 * Draws the application's icon beside two title lines, with captions below for a server other than
 * the live one and for a proxy, and shrinks all of it to the height the page grants. refresh()
 * reads theme, language and log-in model, decides which captions are wanted and ends in fit().
 * fit() finds a scale by trial: applyScale() sets the sizes and contentHeight() measures the
 * outcome. A resize of the logo runs fit() alone, while changes in the window, a watched model or
 * the logo size go through refresh(). The full-size height is kept in _naturalHeight and serves as
 * the size hint.
 */
#include "qor_core/app_logo.h"

#include "translation_p.h"

#include <qor_core/app_icon_widget.h>
#include <qor_core/core_helpers.h>
#include <qor_core/log_in_model.h>

#include <qor_core_support/enum_names.h>
#include <qor_language/localized_language_model.h>
#include <qor_themes/app_theme.h>
#include <view_framework/eliding_label.h>
#include <view_framework/long_press.h>
#include <view_framework/scope.h>
#include <view_framework/window_resize_watch.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Gives the icon's side as a multiple of the logo size. With a logo size of 20, a window 1200
// pixels wide counts as large, so the side is 20 * 5 = 100 pixels. The last return covers a value
// outside the listed cases.
int sideFactor(ScreenSize size)
{
    switch (size) {
    case ScreenSize::small:
    case ScreenSize::normal:
        return 3;
    case ScreenSize::large:
        return 5;
    case ScreenSize::extraLarge:
        return 7;
    }
    return 3;
}

// Titles drawn smaller than this cannot be read; the icon is shown alone then.
constexpr int smallestTitlePx = 8;

// Works from the inner layouts outwards, so that an outer one does not recompute from stale inner
// sizes. Layouts that belong to a child widget are not entered; the icon square can do without,
// its size being fixed.
void invalidateAll(QLayout *layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *inner = layout->itemAt(i)->layout())
            invalidateAll(inner);
        else
            layout->itemAt(i)->invalidate();
    }
    layout->invalidate();
}

// The label has no parent yet; adding it to the column hands it to _content. The explicit hide()
// keeps it out of the measured height until applyScale() shows it.
QLabel *caption()
{
    auto *label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->hide();
    return label;
}

void styleCaption(QLabel *label, const TextStyle &style)
{
    label->setFont(style.font);
    if (style.color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, style.color);
        label->setPalette(palette);
    }
}

} // namespace

AppLogo::AppLogo(double logoSize, QWidget *parent)
    : QWidget(parent)
    , _logoSize(logoSize)
{
    // The logo takes its row's whole share, so its titles wrap only where the row ends. Its
    // height is whatever the page leaves it: fit() makes the content match it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The scroll area's own minimum would otherwise become the logo's and push the form down.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->addWidget(scroll);

    _content = new QWidget;
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);

    // The equal stretches on both sides keep icon and titles together in the middle of the row.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    _iconSquare = new QWidget;
    auto *squareLayout = new QHBoxLayout(_iconSquare);
    squareLayout->setContentsMargins(0, 0, 0, 0);
    _icon = new AppIconWidget(logoSize / 100.0);
    squareLayout->addWidget(_icon, 0, Qt::AlignCenter);
    row->addWidget(_iconSquare);

    auto *titles = new QVBoxLayout;
    titles->addStretch(1);
    _title = new ElidingLabel(u"Halvet"_s);
    _subtitle = new ElidingLabel(u"for QOR dashboard"_s);
    for (ElidingLabel *label : {_title, _subtitle}) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        titles->addWidget(label);
    }
    titles->addStretch(1);
    row->addLayout(titles, 0);
    row->addStretch(1);
    column->addLayout(row);

    _environmentCaption = caption();
    _proxyCaption = caption();
    column->addWidget(_environmentCaption);
    column->addWidget(_proxyCaption);
    column->addStretch(1);
    scroll->setWidget(_content);

    // The model is looked up at the moment of the press, so the logo may be placed under it later
    // than this; without one the press does nothing.
    LongPress::attach(_iconSquare, [this] {
        if (auto *model = Scope::find<LogInModel>(this))
            model->toggleServerSettings();
    });
    // The icon's size depends on the window's width, which can change while the logo's own size
    // does not.
    new WindowResizeWatch(this, [this](WindowResizeWatch::Change) { refresh(); });
    refresh();
}

AppLogo::~AppLogo() = default;

void AppLogo::setLogoSize(double logoSize)
{
    if (logoSize == _logoSize)
        return;
    _logoSize = logoSize;
    _icon->setSizeFactor(logoSize / 100.0);
    refresh();
}

void AppLogo::refresh()
{
    // The result is not needed: the call is made so that a change of language runs refresh() again
    // and translates the captions anew.
    Scope::watch<LocalizedLanguageModel>(this, &AppLogo::refresh);
    const LogInModel *model = Scope::watch<LogInModel>(this, &AppLogo::refresh);
    const AppTheme &theme = currentTheme(this);
    _title->setColor(theme.primaryColor);
    _subtitle->setColor(theme.secondaryHeaderColor);

    // Without a model neither caption is wanted. The flags only record the wish; applyScale() sets
    // the visibility, since fit() may still drop the captions for lack of room.
    _wantsEnvironment = model && model->server() != QorServers::live;
    if (_wantsEnvironment) {
        const QString environment = core_detail::translated(
            this, u"core.environment_"_s + enumName(model->server()), false);
        _environmentCaption->setText(
            core_detail::translated(this, u"core.selected_environment"_s, true) + u": "_s
            + environment);
        styleCaption(_environmentCaption, theme.textTheme.bodyMedium);
    }

    _wantsProxy = model && model->hasProxyValue();
    if (_wantsProxy) {
        _proxyCaption->setText(core_detail::translated(this, u"core.selected_proxy"_s, true)
            + u": "_s + model->proxyAddress());
        styleCaption(_proxyCaption, theme.textTheme.titleSmall);
    }
    fit();
}

// Sizes everything for one trial without measuring it. With a logo size of 20 in a normal window,
// a scale of 0.5 gives an icon of 20 * 3 * 0.5 = 30 pixels and titles of 10; at 0.35 the titles
// would be 7 pixels, below the limit, and are hidden.
void AppLogo::applyScale(double scale, bool showsCaptions)
{
    _scale = scale;
    const double side = _logoSize * sideFactor(CoreHelpers::getScreenSize(this)) * scale;
    const int sidePx = std::max(0, int(std::lround(side)));
    _iconSquare->setFixedSize(sidePx, sidePx);
    _icon->setBound(QSize(sidePx, sidePx));

    const int fontSize = int(std::lround(_logoSize * scale));
    const bool showsTitles = fontSize >= smallestTitlePx;
    // Hidden titles keep their last font, so a scale near zero never asks for a font of zero
    // pixels.
    if (showsTitles) {
        const AppTheme &theme = currentTheme(this);
        _title->setFont(
            theme.textTheme.displayLarge.withWeight(QFont::Bold).withPixelSize(fontSize).font);
        _subtitle->setFont(theme.textTheme.displayLarge.withPixelSize(fontSize).font);
    }
    _title->setVisible(showsTitles);
    _subtitle->setVisible(showsTitles);
    _environmentCaption->setVisible(_wantsEnvironment && showsCaptions);
    _proxyCaption->setVisible(_wantsProxy && showsCaptions);
}

// Measures the content at the sizes applied last. Wrapping captions make the height depend on the
// width, so that is asked first; -1 stands for a layout without such a dependence, and its size
// hint is used instead.
int AppLogo::contentHeight() const
{
    QLayout *layout = _content->layout();
    // Nested layouts keep their measures until the next layout pass; fit() measures before it.
    invalidateAll(layout);
    const int byWidth = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width()) : -1;
    return byWidth >= 0 ? byWidth : layout->totalSizeHint().height();
}

void AppLogo::fit()
{
    // Applying a scale resizes children, which may reach resizeEvent again.
    if (_isFitting)
        return;
    _isFitting = true;
    // Full size with the wanted captions comes first: it gives the natural height, and it lets a
    // logo shrunk earlier grow back.
    applyScale(1.0, true);
    const int natural = contentHeight();
    const int available = height();
    // Until the widget has been given a size, height() is only a default and no limit to shrink
    // to.
    if (testAttribute(Qt::WA_Resized) && available < natural) {
        applyScale(1.0, false);
        // Measured without captions, this is the row alone; the floor of 1 keeps the divisions
        // below from dividing by zero.
        const int row = std::max(1, contentHeight());
        const int captions = natural - row;
        // The captions stay while the icon and titles keep at least half their size.
        const bool keepsCaptions = captions > 0 && (available - captions) * 2 >= row;
        const int forRow = std::max(0, keepsCaptions ? available - captions : available);
        double scale = double(forRow) / row;
        // Text does not shrink exactly with its size; a few measurements settle it.
        for (int pass = 0; pass < 4; ++pass) {
            applyScale(scale, keepsCaptions);
            const int rowNow = contentHeight() - (keepsCaptions ? captions : 0);
            if (rowNow <= forRow || rowNow <= 0)
                break;
            // The factor is below 1 here, so the scale only falls: 66 pixels measured for 60
            // allowed multiplies it by about 0.91.
            scale *= double(forRow) / rowNow;
        }
    }
    // The page is asked for a new layout only when the full-size height changes; doing so after
    // each fit could set off resize after resize.
    if (natural != _naturalHeight) {
        _naturalHeight = natural;
        updateGeometry();
    }
    _isFitting = false;
}

bool AppLogo::fits() const
{
    return contentHeight() <= height();
}

// Offers the full-size height, not the shrunken one; otherwise a logo once squeezed would go on
// asking for the small height.
QSize AppLogo::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    return {hint.width(), _naturalHeight > 0 ? _naturalHeight : hint.height()};
}

QSize AppLogo::minimumSizeHint() const
{
    return {0, 0};
}

QStringList AppLogo::shownCaptions() const
{
    QStringList captions;
    // isHidden() tells what applyScale() decided even while the window itself is not on screen,
    // where isVisible() would be false.
    for (const QLabel *label : {_environmentCaption, _proxyCaption}) {
        if (!label->isHidden())
            captions << label->text();
    }
    return captions;
}

void AppLogo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void AppLogo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fit();
}
