/*
 * Draws a page's top bar: a title and one leading button that signs out when there is a session
 * token and leads home when there is none. refresh() makes that choice and stores it as the icon's
 * name in _leadingIcon, which leadingPressed() later reads to decide what to do. Session changes
 * and each showing of the bar run refresh() again.
 */
#include "qor_core/core_app_bar.h"

#include "core_log_p.h"

#include <qor_auth_client/authentication.h>
#include <qor_core_support/detach.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int barHeight = 56;

// Starts at the parent and climbs until it meets a navigator, so in nested navigators the nearest
// one wins; null if there is none.
Navigator *navigatorAbove(QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(w))
            return navigator;
    }
    return nullptr;
}

} // namespace

CoreAppBar::CoreAppBar(const QString &title, QWidget *parent)
    : QWidget(parent)
    , _leading(new QToolButton(this))
    , _title(new QLabel(title, this))
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 16, 0);
    row->setSpacing(16);
    _leading->setAutoRaise(true);
    _leading->setIconSize(QSize(24, 24));
    _leading->setFixedSize(48, 48);
    _leading->setCursor(Qt::PointingHandCursor);
    row->addWidget(_leading);
    row->addWidget(_title, 1);
    connect(_leading, &QToolButton::clicked, this, &CoreAppBar::leadingPressed);
    refresh();
}

CoreAppBar::~CoreAppBar() = default;

void CoreAppBar::setTitle(const QString &title)
{
    _title->setText(title);
}

QString CoreAppBar::title() const
{
    return _title->text();
}

void CoreAppBar::refresh()
{
    const AuthModel *session = Scope::watch<AuthModel>(this, &CoreAppBar::refresh);
    const bool signedIn = session && !session->sessionToken().isEmpty();
    _leadingIcon = signedIn ? u"logout"_s : u"home"_s;

    // A theme may leave the bar's own colours and font unset; the general scheme fills in for
    // them.
    const AppTheme &theme = currentTheme(this);
    const QColor foreground
        = theme.appBar.foreground.isValid() ? theme.appBar.foreground : theme.colorScheme.onPrimary;
    loadApplicationFonts();
    _leading->setIcon(materialIcon(_leadingIcon, foreground, 24));
    applyBarButtonLook(_leading, foreground);
    _leading->setToolTip(signedIn ? tr("Sign out") : tr("Home"));
    // pixelSize() is -1 for a font sized in points, so a title style counts as set only when it
    // has a size in pixels.
    const TextStyle &style = theme.appBar.titleStyle.font.pixelSize() > 0
        ? theme.appBar.titleStyle
        : theme.textTheme.titleLarge;
    _title->setFont(style.font);
    QPalette palette = _title->palette();
    palette.setColor(QPalette::WindowText, foreground);
    _title->setPalette(palette);
    // The background is painted from the theme in paintEvent(), so a new theme needs a repaint
    // even if the labels do not change.
    update();
}

void CoreAppBar::leadingPressed()
{
    // Decides by the icon on show, not by the session's present state, so the press does what the
    // user saw.
    if (_leadingIcon == u"logout"_s) {
        auto *session = Scope::find<AuthModel>(this);
        // One sign-out at a time: a second press while the first runs would reset twice.
        if (!session || _isSigningOut)
            return;
        // Must precede the call: signOut() runs up to its first wait before it returns, and may
        // even have cleared the flag by then.
        _isSigningOut = true;
        detach(signOut(session));
        return;
    }
    if (Navigator *navigator = navigatorAbove(this))
        navigator->pushNamedAndRemoveAll(u"/"_s);
    else
        qCWarning(lcCore) << "The app bar has no navigator to lead home";
}

// The session is passed as a guarded pointer, kept in the coroutine for as long as it runs. The
// bar can vanish during the wait, for instance when the page changes on sign-out, so self is
// checked before any member is used.
QCoro::Task<> CoreAppBar::signOut(QPointer<AuthModel> session)
{
    QPointer<CoreAppBar> self(this);
    try {
        co_await session->logout();
    } catch (...) {
        // The local session is reset even when the server cannot be told of it.
        qCWarning(lcCore) << "The server could not be told of the sign-out";
    }
    if (!self)
        co_return;
    _isSigningOut = false;
    // logout() notified the session's listeners, this bar among them; refresh in any case.
    refresh();
}

// Takes the width from the layout and replaces the height, so the hint agrees with the fixed 56
// pixels.
QSize CoreAppBar::sizeHint() const
{
    return {QWidget::sizeHint().width(), barHeight};
}

void CoreAppBar::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = currentTheme(this);
    QPainter painter(this);
    painter.fillRect(rect(), theme.colorScheme.primary);
}

void CoreAppBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placed in its page only now: the session and the theme above it count from here.
    refresh();
}
