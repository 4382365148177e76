/*
 * Shows the greeting page with a logout button and runs the logout. The constructor creates the
 * widgets with empty texts, and refresh() fills them once the page has been placed in the tree. A
 * click goes through logOut() into a detached coroutine, which reports a failure in the error
 * view.
 */
#include <qor_core/home_screen.h>

#include <qor_core/core_app_bar.h>
#include <qor_core/error_message_view.h>
#include <qor_core/page_texts.h>

#include "core_log_p.h"
#include "page_support_p.h"

#include <qor_auth_client/authentication.h>
#include <qor_core_support/detach.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/scope.h>

#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace core_detail;

HomeScreen::HomeScreen(QWidget *parent)
    : QWidget(parent)
{
    // The translations depend on where the page stands in the tree, so they wait for its placing.
    Scope::onPlaced(this, [this] { refresh(); });
    const AppTheme &theme = currentTheme(this);
    _appBar = new CoreAppBar(QString(), this);
    _header = new qor_core::Header(QString(), theme.colorScheme.onSurface, this);
    _subText = new qor_core::SubText(QString(), theme.colorScheme.onSurfaceVariant, this);
    _error = new ErrorMessageView(QString(), QString(), this);
    _logout = new QPushButton(this);
    _logout->setFixedHeight(48);
    _logout->setIcon(materialIcon(u"logout", theme.colorScheme.primary));
    _logout->setCursor(Qt::PointingHandCursor);
    connect(_logout, &QPushButton::clicked, this, &HomeScreen::logOut);
    // The banner is created by the layout helper and kept here because refresh() has to pass it
    // on.
    _banner = layOutGreeting(this, _appBar, _header, _subText, {_error, _logout});
}

HomeScreen::~HomeScreen() = default;

void HomeScreen::refresh()
{
    showGreeting(
        this, _appBar, _banner, _header, _subText, u"core_home.header"_s, u"core_home.sub_text"_s);
    _logout->setText(tr_(this, u"core_home.logout"_s));
}

// The flag drops further clicks until runLogout() has finished.
void HomeScreen::logOut()
{
    if (_isLoggingOut)
        return;
    _isLoggingOut = true;
    _error->setError(QString(), QString());
    detach(runLogout());
}

QCoro::Task<> HomeScreen::runLogout()
{
    // The page may be gone when the awaited logout returns, so members are reached only through
    // this pointer afterwards.
    QPointer<HomeScreen> self = this;
    QPointer<AuthModel> session = Scope::find<AuthModel>(this);
    QString failure;
    try {
        if (session)
            co_await session->logout();
    } catch (...) {
        // The local session is reset even then; the user should know the server may still
        // hold it.
        failure = describeFailure(std::current_exception());
        qCWarning(lcCore) << "signing out on the server failed:" << failure;
    }
    if (!self)
        co_return;
    self->_isLoggingOut = false;
    // Stays empty when the logout succeeds or no session was found, and then no error is shown.
    if (!failure.isEmpty())
        self->_error->setError(u"error.logout_failed"_s, u"error.logout_failed.description"_s);
}
