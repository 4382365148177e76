/*
 * Lists the session's locations as buttons and moves the user to the one tapped. choose() turns
 * away a second choice, locks the grid and starts the coroutine runChoice(). That reloads the
 * data, stores the default, changes the session's location and initialises the settings, in this
 * order. refresh() rebuilds what is shown from the session and takes the grid's enabled state from
 * _isChoosing, so the flag has to be right before it runs.
 */
#include "qor_app_settings/location.h"

#include "app_settings_log_p.h"
#include "settings_language_p.h"

#include <qor_auth_client/authentication.h>
#include <qor_buttons/selector_button.h>
#include <qor_buttons/selector_button_grid.h>
#include <qor_core_support/detach.h>
#include <qor_elements/header_field.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_themes/app_theme.h>
#include <view_framework/animated_height_box.h>
#include <view_framework/scope.h>

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The one definition of the category; the language view logs to it as well, so a second definition
// would clash when linking.
Q_LOGGING_CATEGORY(lcAppSettings, "orvane.app_settings")

QorLocationSettings::QorLocationSettings(QWidget *parent)
    : QWidget(parent)
    , _language(std::make_unique<app_settings_detail::SettingsLanguage>())
    , _headerBox(new AnimatedHeightBox(app_settings_detail::headerMs))
    , _header(new HeaderField)
    , _grid(new QorSelectorButtonGrid({}, app_settings_detail::maxButtonWidth))
    , _failure(new QLabel)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _headerBox->setChild(_header);
    column->addWidget(_headerBox);
    column->addWidget(_grid);
    _failure->setWordWrap(true);
    // A hidden label takes no room in the layout, so there is no gap until a choice fails.
    _failure->hide();
    column->addWidget(_failure);
    refresh();
}

QorLocationSettings::~QorLocationSettings() = default;

void QorLocationSettings::findModels()
{
    // A model once found is kept. When it is destroyed the QPointer turns null, and the next call
    // searches again.
    if (!_session)
        _session = Scope::find<AuthModel>(this);
    if (!_data)
        _data = Scope::find<AppDataModelInterface>(this);
}

void QorLocationSettings::refresh()
{
    findModels();
    Scope::watch<AppSettingsModelInterface>(this, &QorLocationSettings::refresh);
    // The locations arrive with the profile, after the view may already stand.
    Scope::watch<AuthModel>(this, &QorLocationSettings::refresh);

    _header->setText(_language->header(this, u"app_settings.locations_header"_s));
    _headerBox->setTargetHeight(_header->sizeHint().height(), isVisible());

    const QList<LocationRole> roles = _session ? _session->locations() : QList<LocationRole>();
    const QString defaultId = _session ? _session->defaultLocationId() : QString();
    QList<QorSelectorButton *> buttons = _grid->buttons();
    // With an unchanged count the existing buttons are updated in place. Otherwise the local list
    // is emptied and a new set is handed to the grid: going from no locations to two makes two new
    // buttons.
    const bool sameCount = buttons.size() == roles.size();
    if (!sameCount)
        buttons.clear();
    for (qsizetype i = 0; i < roles.size(); ++i) {
        const Location &location = roles.at(i).location();
        const QString id = location.id();
        const QString name = location.name();
        auto onTap = [this, id] { choose(id); };
        if (sameCount) {
            QorSelectorButton *button = buttons.at(i);
            button->setLabel(name);
            button->setSelected(id == defaultId);
            // The button at this position may now stand for another location, so its handler must
            // change along with its label; the old one would choose the former id.
            button->setOnTap(onTap);
        } else {
            buttons.append(new QorSelectorButton(
                name, onTap, id == defaultId, app_settings_detail::contentHeight, app_settings_detail::buttonElevation));
        }
    }
    if (!sameCount)
        _grid->setButtons(buttons);
    // A model's notification can bring a refresh in the middle of a choice, and the grid must stay
    // locked then.
    _grid->setEnabled(!_isChoosing);

    const AppTheme &theme = currentTheme(this);
    _failure->setFont(theme.textTheme.bodyMedium.font);
    QPalette palette = _failure->palette();
    palette.setColor(QPalette::WindowText, theme.colorScheme.error);
    _failure->setPalette(palette);
}

bool QorLocationSettings::choose(const QString &id)
{
    findModels();
    // A second choice while one runs would interleave two reloads and two sets of stores.
    if (_isChoosing || !_session || !_data)
        return false;
    // The id serves as the name in messages when the session does not list the location.
    QString name = id;
    for (const LocationRole &role : _session->locations()) {
        if (role.location().id() == id)
            name = role.location().name();
    }
    // Set before the coroutine starts: it runs inside this call up to its first real wait, and may
    // even finish here, so a later assignment would lock the grid again.
    _isChoosing = true;
    _grid->setEnabled(false);
    _failure->clear();
    _failure->hide();
    detach(runChoice(id, name));
    return true;
}

QCoro::Task<> QorLocationSettings::runChoice(QString id, QString name)
{
    // The view and both models can be destroyed during a wait. These guarded copies live in the
    // coroutine's frame and stay readable when the view is gone, unlike its members.
    QPointer<QorLocationSettings> self(this);
    QPointer<AuthModel> session = _session;
    QPointer<AppDataModelInterface> data = _data;
    if (!data || !session) {
        _isChoosing = false;
        refresh();
        co_return;
    }
    // Tells the two failures apart: before the reload ends nothing has been stored, after it the
    // new data is already in place.
    bool hasReloaded = false;
    bool hasFailed = false;
    try {
        // Comes first so that a failed load leaves both the default and the session's location as
        // they were.
        co_await data->reloadAppData(id);
        hasReloaded = true;
        // Repeated after each wait that another step follows, since either object may have gone in
        // the meantime.
        if (!self || !session)
            co_return;
        co_await session->setDefaultLocation(id);
        if (!self || !session)
            co_return;
        co_await session->changeSessionLocation(id);
        if (!self || !session)
            co_return;
        co_await session->initSettings();
    } catch (const std::exception &error) {
        hasFailed = true;
        qCWarning(lcAppSettings).noquote()
            << u"Choosing a location failed:"_s << QString::fromUtf8(error.what());
    } catch (...) {
        // Whatever else is thrown must also stop here, or the lines that unlock the grid would be
        // skipped.
        hasFailed = true;
        qCWarning(lcAppSettings) << "Choosing a location failed";
    }
    QString failure;
    if (hasFailed && !hasReloaded) {
        failure = tr("The data of %1 could not be loaded, so your location has not changed. "
                     "Check the connection and choose it again.")
                      .arg(name);
    } else if (hasFailed) {
        failure = tr("The data of %1 was loaded, but it could not be made your location. "
                     "Choose it again.")
                      .arg(name);
    }
    // Needed besides the checks above, because an exception jumps past them and may arrive after
    // the view is gone.
    if (!self)
        co_return;
    // Cleared before refresh(), which enables the grid from this flag.
    _isChoosing = false;
    if (!failure.isEmpty()) {
        _failure->setText(failure);
        _failure->show();
    }
    refresh();
    // Comes last, so a listener finds the grid unlocked and the message in place, and can start
    // the next choice at once.
    Q_EMIT choiceFinished();
}

QString QorLocationSettings::failureText() const
{
    return _failure->text();
}

void QorLocationSettings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Now in its place in the view tree, where the models are published.
    refresh();
}
