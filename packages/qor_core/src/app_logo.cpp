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
    // The logo takes its row's whole share, so its titles wrap only where the row ends.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);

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
    scroll->setWidget(content);

    LongPress::attach(_iconSquare, [this] {
        if (auto *model = Scope::find<LogInModel>(this))
            model->toggleServerSettings();
    });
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
    Scope::watch<LocalizedLanguageModel>(this, &AppLogo::refresh);
    const LogInModel *model = Scope::watch<LogInModel>(this, &AppLogo::refresh);

    const int side = int(std::lround(_logoSize * sideFactor(CoreHelpers::getScreenSize(this))));
    _iconSquare->setFixedSize(side, side);
    _icon->setBound(QSize(side, side));

    const AppTheme &theme = currentTheme(this);
    const int fontSize = int(std::lround(_logoSize));
    _title->setFont(
        theme.textTheme.displayLarge.withWeight(QFont::Bold).withPixelSize(fontSize).font);
    _title->setColor(theme.primaryColor);
    _subtitle->setFont(theme.textTheme.displayLarge.withPixelSize(fontSize).font);
    _subtitle->setColor(theme.secondaryHeaderColor);

    const bool showsEnvironment = model && model->server() != QorServers::live;
    if (showsEnvironment) {
        const QString environment = core_detail::translated(
            this, u"core.environment_"_s + enumName(model->server()), false);
        _environmentCaption->setText(
            core_detail::translated(this, u"core.selected_environment"_s, true) + u": "_s
            + environment);
        styleCaption(_environmentCaption, theme.textTheme.bodyMedium);
    }
    _environmentCaption->setVisible(showsEnvironment);

    const bool showsProxy = model && model->hasProxyValue();
    if (showsProxy) {
        _proxyCaption->setText(core_detail::translated(this, u"core.selected_proxy"_s, true)
            + u": "_s + model->proxyAddress());
        styleCaption(_proxyCaption, theme.textTheme.titleSmall);
    }
    _proxyCaption->setVisible(showsProxy);
}

QStringList AppLogo::shownCaptions() const
{
    QStringList captions;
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
