/*
 * Stacks an app bar, the language settings and a gap whose height depends on the screen size. The
 * title and the gap are set in refresh(), which runs once the widget is placed.
 */
#include <qor_core/settings_screen.h>

#include <qor_core/core_app_bar.h>
#include <qor_core/core_helpers.h>

#include "page_support_p.h"

#include <qor_app_settings/language.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace core_detail;

SettingsScreen::SettingsScreen(QWidget *parent)
    : QWidget(parent)
{
    Scope::onPlaced(this, [this] { refresh(); });
    _appBar = new CoreAppBar(QString(), this);
    _gap = new QWidget(this);
    _gap->setFixedHeight(0);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_appBar);
    // Stretch 1 gives the settings the height left by the bar and the gap.
    column->addWidget(new QorLanguageSettings(this), 1);
    column->addWidget(_gap);
}

SettingsScreen::~SettingsScreen() = default;

void SettingsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize can cross into another size class, for example from large to extraLarge, which
    // raises the gap from 10 to 100 pixels.
    _gap->setFixedHeight(bottomGap());
}

int SettingsScreen::bottomGap() const
{
    switch (CoreHelpers::getScreenSize(this)) {
    case ScreenSize::large:
        return 10;
    case ScreenSize::extraLarge:
        return 100;
    default:
        return 0;
    }
}

void SettingsScreen::refresh()
{
    _appBar->setTitle(tr_(this, u"settings_appbar_title"_s));
    _gap->setFixedHeight(bottomGap());
}
