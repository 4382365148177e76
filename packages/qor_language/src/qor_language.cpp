/*
 * Chooses a locale, loads its translations and answers lookups from a table in memory. The
 * constructor starts a coroutine that picks the locale, calls the loader, fills the table and then
 * completes the completion isLoaded() waits on, with the error if the load failed. Until the table
 * is filled, a lookup gives the key itself unless addLocally() has set it. The system locale name
 * can be overridden for the whole process, which affects a model only when done before it is
 * built.
 */
#include "qor_language/qor_language.h"

#include "language_log_p.h"

#include <qor_core_support/detach.h>
#include <qor_entities/json.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <QMutex>
#include <QPointer>

#include <exception>
#include <stdexcept>
#include <utility>

Q_LOGGING_CATEGORY(lcLanguage, "orvane.language")

using namespace Qt::StringLiterals;

namespace {

struct SystemLocaleOverride
{
    QMutex mutex;
    QString name;
};

SystemLocaleOverride &systemLocaleOverride()
{
    static SystemLocaleOverride value;
    return value;
}

QString languageTagOf(const QLocale &locale)
{
    return QLocale::languageToCode(locale.language()) + u'-'
        + QLocale::territoryToCode(locale.territory());
}

// Translation files escape quotes and tabs; the texts are shown with them resolved, a tab as
// a plain space.
QString cleanedTranslation(QString text)
{
    return text.replace(u"\\\""_s, u"\""_s).replace(u"\\t"_s, u" "_s);
}

QString failureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

} // namespace

LanguageModel::LanguageModel(
    TranslationsLoader loader, SupportedLocalesCallback supportedLocales, QObject *parent)
    : ChangeNotifier(parent)
    , _supportedLocales(std::move(supportedLocales))
    , _loader(std::move(loader))
{
    // Started from the body because the coroutine uses the members at once, so they must be
    // constructed by then.
    detach(initLanguage());
}

LanguageModel::~LanguageModel() = default;

QCoro::Task<> LanguageModel::isLoaded() const
{
    return _loadingComplete.wait();
}

QLocale LanguageModel::getLocale(const QString &languageTag) const
{
    // Calling an empty std::function would throw; without a callback the list is empty and the
    // fallback below answers.
    const QList<QLocale> locales = _supportedLocales ? _supportedLocales() : QList<QLocale>();
    for (const QLocale &locale : locales) {
        if (languageTagOf(locale) == languageTag)
            return locale;
    }
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QString LanguageModel::translate(const QString &key, const TranslateArgs &args) const
{
    Q_UNUSED(args);
    const auto found = _translations.constFind(key);
    // An empty translation counts as none, so the view shows the key rather than a blank.
    if (found != _translations.constEnd() && !found->isEmpty())
        return *found;
    return key;
}

void LanguageModel::addLocally(const QString &key, const QString &value)
{
    // Replaces an earlier value; a load that finishes later overwrites it in turn when it holds
    // the same key.
    _translations.insert(key, value);
}

void LanguageModel::setSystemLocaleName(const QString &name)
{
    auto &value = systemLocaleOverride();
    QMutexLocker lock(&value.mutex);
    value.name = name;
}

QString LanguageModel::systemLocaleName()
{
    auto &value = systemLocaleOverride();
    QMutexLocker lock(&value.mutex);
    return value.name.isEmpty() ? QLocale::system().name() : value.name;
}

QCoro::Task<> LanguageModel::initLanguage()
{
    // Waiters share the completion's state, so it completes even if the model goes first;
    // a failed load completes it with the error rather than leaving start-up waiting forever.
    Completion loadingComplete = _loadingComplete;
    QPointer<LanguageModel> self(this);
    try {
        // Only the system's name has its underscore replaced: "nl_NL" becomes "nl-NL" and can
        // match, while a stored "nl_NL" matches no tag and ends as English (United States).
        QString languageTag = QorSharedPreferences().currentLanguage();
        if (languageTag.isEmpty())
            languageTag = systemLocaleName().replace(u'_', u'-');
        _locale = getLocale(languageTag);

        // The copy keeps the loader's captures alive for as long as its task runs.
        const TranslationsLoader loader = _loader;
        auto load = loader(_locale);
        const Json translations = co_await std::move(load);
        if (!translations.is_object())
            throw std::runtime_error("the translations are not a JSON object");
        // The model may have gone while the load was suspended; its table must not be touched
        // then.
        if (self) {
            for (const auto &member : translations.items()) {
                _translations.insert(QString::fromStdString(member.key()),
                    cleanedTranslation(json_read::textForm(member.value())));
            }
        }
        // Comes after the table is filled, so a resumed waiter finds the translations in place.
        loadingComplete.complete();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        qCWarning(lcLanguage).noquote()
            << u"The translations could not be loaded:"_s << failureText(error);
        loadingComplete.completeWithError(error);
    }
}
