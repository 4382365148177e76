/*
 * Greets the user and offers one button that leads into the application. Widgets start with empty
 * texts, which refresh() fills once the page is placed. The button calls proceed(), which picks
 * the next page from the session and clears the stack, so there is no way back to the greeting.
 */
#include <qor_core/welcome_screen.h>

#include <qor_core/core_app_bar.h>
#include <qor_core/page_texts.h>

#include "page_support_p.h"

#include <qor_auth_client/authentication.h>
#include <qor_buttons/auth_button.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

using namespace Qt::StringLiterals;
using namespace core_detail;

WelcomeScreen::WelcomeScreen(QWidget *parent)
    : QWidget(parent)
{
    Scope::onPlaced(this, [this] { refresh(); });
    const AppTheme &theme = currentTheme(this);
    _appBar = new CoreAppBar(QString(), this);
    _header = new qor_core::Header(QString(), theme.colorScheme.onPrimary, this);
    _subText = new qor_core::SubText(QString(), theme.colorScheme.onPrimary, this);
    _continue
        = new AuthActionButton([this] { proceed(); }, QString(), theme.colorScheme.secondary, this);
    _banner = layOutGreeting(this, _appBar, _header, _subText, {_continue});
}

WelcomeScreen::~WelcomeScreen() = default;

void WelcomeScreen::paintEvent(QPaintEvent *)
{
    fillPrimary(this);
}

void WelcomeScreen::refresh()
{
    showGreeting(
        this, _appBar, _banner, _header, _subText, u"welcome_header"_s, u"welcome_sub_text"_s);
    _continue->setLabel(tr_(this, u"welcome_continue"_s));
}

void WelcomeScreen::proceed()
{
    // Uses find, not watch, because the session matters only at the moment of the press. A missing
    // session counts as having no default location and leads to "/chooseLocation".
    const auto *session = Scope::find<AuthModel>(this);
    const bool hasDefault = session && !session->defaultLocationId().isEmpty();
    goClearingStack(this, hasDefault ? u"/home"_s : u"/chooseLocation"_s);
}
