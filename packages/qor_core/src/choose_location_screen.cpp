/*
 * Asks a signed-in user to choose a location, or, when the session has none, says so and offers to
 * log out. refresh() watches the session and rebuilds the content when the answer to "are there
 * locations?" changes; other changes only update the submit button. submit() starts loading the
 * app and leaves for the root page, while runLogout() reports a failure on the page.
 */
#include <qor_core/choose_location_screen.h>

#include <qor_core/adaptive_containers.h>
#include <qor_core/page_texts.h>
#include <qor_core/qor_core_model.h>

#include "core_log_p.h"
#include "page_support_p.h"

#include <qor_app_settings/location.h>
#include <qor_auth_client/authentication.h>
#include <qor_buttons/auth_button.h>
#include <qor_core_support/detach.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace core_detail;

ChooseLocationScreen::ChooseLocationScreen(QWidget *parent)
    : QWidget(parent)
{
    // Nothing is built here: the session, theme and translations are found through the widget's
    // place in the page, so the first refresh() waits until it has one.
    Scope::onPlaced(this, [this] { refresh(); });
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
}

ChooseLocationScreen::~ChooseLocationScreen() = default;

// Each variant makes its own widgets: _submit is created with the locations and _error without
// them, so users of either must allow for its absence.
void ChooseLocationScreen::build(bool withLocations)
{
    if (_content) {
        _column->removeWidget(_content);
        _content->deleteLater();
    }
    _content = new QWidget(this);
    _showsLocations = withLocations;
    _isBuilt = true;
    const AppTheme &theme = currentTheme(this);
    auto *column = new QVBoxLayout(_content);
    if (withLocations) {
        column->addWidget(new qor_core::Header(
            tr_(this, u"choose_location_title"_s), theme.colorScheme.onSurface, _content));
        column->addWidget(new qor_core::SubText(tr_(this, u"choose_location_sub_title"_s),
            theme.colorScheme.onSurfaceVariant, _content));
        column->addWidget(new QorLocationSettings(_content), 1);
        _submit = new AuthActionButton([this] { submit(); },
            tr_(this, u"choose_location_submit_button"_s), theme.colorScheme.primary, _content);
        column->addWidget(_submit);
    } else {
        column->addStretch(1);
        QLabel *noAccess = centredText(16, _content);
        noAccess->setText(tr_(this, u"error.no_access_to_any_location"_s));
        column->addWidget(noAccess);
        _error = new ErrorMessageView(QString(), QString(), _content);
        column->addWidget(_error);
        auto *logout = outlinedButton(_content);
        logout->setText(tr_(this, u"logout"_s));
        connect(logout, &QPushButton::clicked, this, [this] {
            if (_isLoggingOut)
                return;
            // Set before the task starts, because a coroutine of this kind runs inside the call up
            // to its first wait; set afterwards, it could overwrite the reset made by a task that
            // had already finished.
            _isLoggingOut = true;
            detach(runLogout());
        });
        column->addWidget(logout, 0, Qt::AlignHCenter);
        column->addStretch(1);
    }
    _column->addWidget(new AdaptiveRow(_content, this));
}

void ChooseLocationScreen::refresh()
{
    auto *session = Scope::watch<AuthModel>(this, &ChooseLocationScreen::refresh);
    const bool withLocations = session && !session->locations().isEmpty();
    // Rebuilding only when the variant changes keeps the location settings, and whatever the user
    // is doing in them, through other notices from the session.
    if (!_isBuilt || withLocations != _showsLocations) {
        if (_content) {
            // The row holding the old content goes with it.
            QWidget *row = _column->count() ? _column->itemAt(0)->widget() : nullptr;
            if (row) {
                _column->removeWidget(row);
                // Deletion is left to the event loop, as the change may have been started by a
                // widget inside this very row.
                row->deleteLater();
            }
            _content = nullptr;
        }
        build(withLocations);
    }
    // Runs after a rebuild as well, so a new button gets its state at once: no default location,
    // no submitting.
    if (_submit)
        _submit->setEnabled(session && !session->defaultLocationId().isEmpty());
}

AuthActionButton *ChooseLocationScreen::submitButton() const
{
    return static_cast<AuthActionButton *>(_submit.data());
}

// Checks the default location again, since the button's state dates from the last refresh().
// Loading is detached, so the move to the root page does not wait for it.
void ChooseLocationScreen::submit()
{
    const auto *session = Scope::find<AuthModel>(this);
    if (!session || session->defaultLocationId().isEmpty())
        return;
    if (auto *core = Scope::find<QorCoreModel>(this))
        detach(core->loadApp());
    goClearingStack(this, u"/"_s);
}

QCoro::Task<> ChooseLocationScreen::runLogout()
{
    // Screen and session can both be destroyed while the logout is awaited. The guarded pointers
    // turn null then, and no member is touched after the wait before self has been checked.
    QPointer<ChooseLocationScreen> self = this;
    QPointer<AuthModel> session = Scope::find<AuthModel>(this);
    bool failed = false;
    try {
        if (session)
            co_await session->logout();
    } catch (...) {
        failed = true;
        qCWarning(lcCore) << "signing out on the server failed:"
                          << describeFailure(std::current_exception());
    }
    if (!self)
        co_return;
    // Cleared after success and failure alike, so a failed logout can be tried again.
    self->_isLoggingOut = false;
    if (failed && self->_error)
        self->_error->setError(u"error.logout_failed"_s, u"error.logout_failed.description"_s);
}
