/*
 * Offers the locales as buttons and keeps the selected one in step with the stored language tag. A
 * click runs choose(), which stores the tag, refreshes the selection and then notifies the
 * settings model. refresh() reads the tag back through currentLocale(), so the storage decides
 * what is selected, not the last click. The helpers catch and log storage errors.
 */
#include "qor_app_settings/language.h"

#include "app_settings_log_p.h"
#include "settings_language_p.h"

#include "qor_app_settings/country_flag.h"

#include <qor_buttons/selector_button.h>
#include <qor_buttons/selector_button_grid.h>
#include <qor_elements/header_field.h>
#include <qor_interfaces/app_bar_interface.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_language/localized_language_model.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <view_framework/animated_height_box.h>
#include <view_framework/post_frame.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The form the language model matches against the offered locales: "en-US".
QString languageTag(const QLocale &locale)
{
    return QLocale::languageToCode(locale.language()) + u'-'
        + QLocale::territoryToCode(locale.territory());
}

QString storedLanguageTag()
{
    // A failed read gives an empty tag, which currentLocale() treats as no stored choice and
    // replaces with the system's locale.
    try {
        return QorSharedPreferences().currentLanguage();
    } catch (const std::exception &error) {
        qCWarning(lcAppSettings).noquote()
            << u"The stored language could not be read:"_s << QString::fromUtf8(error.what());
        return {};
    }
}

bool storeLanguageTag(const QString &tag)
{
    // The exception becomes a result because choose() runs from a click, and Qt's event handling
    // does not support exceptions passing through it.
    try {
        QorSharedPreferences().changeCurrentLanguage(tag);
        return true;
    } catch (const std::exception &error) {
        qCWarning(lcAppSettings).noquote()
            << u"The language could not be stored:"_s << QString::fromUtf8(error.what());
        return false;
    }
}

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

} // namespace

QorLanguageSettings::QorLanguageSettings(QWidget *parent)
    : QWidget(parent)
    , _language(std::make_unique<app_settings_detail::SettingsLanguage>())
    , _headerBox(new AnimatedHeightBox(app_settings_detail::headerMs))
    , _header(new HeaderField)
    , _grid(new QorSelectorButtonGrid({}, app_settings_detail::maxButtonWidth))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _headerBox->setChild(_header);
    column->addWidget(_headerBox);
    column->addWidget(_grid);

    QList<QorSelectorButton *> buttons;
    for (const QLocale &locale : offeredLocales()) {
        const std::optional<QString> flag = flagCodeForLocale(locale);
        // A locale without a flag code is left out of both lists, so that a button and its locale
        // keep the same index.
        if (!flag)
            continue;
        // The click handler holds its own copy of the locale, since the list behind the loop
        // variable is gone once the loop ends.
        auto *button = new QorSelectorButton(
            capitalised(locale.nativeLanguageName()), [this, locale] { choose(locale); }, false,
            app_settings_detail::contentHeight, app_settings_detail::buttonElevation);
        button->setLeading(new CountryFlag(*flag, 40, 20));
        buttons.append(button);
        _locales.append(locale);
    }
    _grid->setButtons(buttons);
    refresh();
}

// Defined here because deleting the unique_ptr's object needs the full SettingsLanguage type,
// which the header only declares.
QorLanguageSettings::~QorLanguageSettings() = default;

QList<QLocale> QorLanguageSettings::offeredLocales()
{
    // The two locales the application frame supports.
    return {QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::Dutch, QLocale::Netherlands)};
}

QLocale QorLanguageSettings::currentLocale()
{
    // The order is stored tag, then system name. The latter arrives as "en_US" and becomes
    // "en-US", the form of the stored tags.
    QString tag = storedLanguageTag();
    if (tag.isEmpty())
        tag = LanguageModel::systemLocaleName().replace(u'_', u'-');
    if (const LocalizedLanguageModel *model = _language->model(this))
        return model->getLocale(tag);
    // Without a model only an exact tag counts: "nl-NL" finds Dutch, while "nl-BE" matches nothing
    // and gives the first locale offered.
    for (const QLocale &locale : offeredLocales()) {
        if (languageTag(locale) == tag)
            return locale;
    }
    return offeredLocales().constFirst();
}

void QorLanguageSettings::refresh()
{
    // Asked for at each refresh, since the constructor's one can run before the view stands under
    // the scope that holds the model.
    Scope::watch<AppSettingsModelInterface>(this, &QorLanguageSettings::refresh);
    _header->setText(_language->header(this, u"app_settings.language_header"_s));
    _headerBox->setTargetHeight(_header->sizeHint().height(), isVisible());
    const QLocale current = currentLocale();
    const QList<QorSelectorButton *> &buttons = _grid->buttons();
    // Comparing tags means that language and territory alone decide. The second bound guards
    // _locales should the grid hold more buttons.
    for (qsizetype i = 0; i < buttons.size() && i < _locales.size(); ++i)
        buttons.at(i)->setSelected(languageTag(_locales.at(i)) == languageTag(current));
    notifyAppBarOnce();
}

void QorLanguageSettings::choose(const QLocale &locale)
{
    // Storing comes first because refresh() reads the tag back. After a failure the selection
    // stays where it was and nobody is notified.
    if (!storeLanguageTag(languageTag(locale))) {
        qCWarning(lcAppSettings) << "The language could not be stored";
        return;
    }
    refresh();
    // Other views that show the language follow the settings model.
    if (auto *settings = Scope::find<AppSettingsModelInterface>(this))
        settings->notifyListeners();
}

void QorLanguageSettings::notifyAppBarOnce()
{
    // The app bar reads what this view shows; once it has been laid out is enough. Notifying
    // after every frame would make the bar and this view redraw each other without end.
    if (_hasNotifiedAppBar || !isVisible())
        return;
    auto *appBar = Scope::find<AppBarModelInterface>(this);
    if (!appBar)
        return;
    // Set only once a bar is found, so a refresh without one leaves the notice to a later refresh.
    _hasNotifiedAppBar = true;
    // The bar can be destroyed before the frame ends; the guarded pointer then turns null and the
    // notice is dropped.
    QPointer<AppBarModelInterface> target(appBar);
    afterFrame(this, [target] {
        if (target)
            target->notifyListeners();
    });
}

void QorLanguageSettings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The constructor's refresh runs while the view is hidden and so skips the app bar; by now it
    // is visible and the notice can go out.
    refresh();
}
