#pragma once

#include <qor_core_support/change_notifier.h>
#include <qor_core_support/completion.h>
#include <qor_entities/json_fwd.h>

#include <QCoro/QCoroTask>

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

/// Parameters a caller hands to the translator with a key. It has no fields of its own; the
/// translator gets a fresh one when the caller gives none.
struct TranslationParams
{
};

/// Named arguments of LanguageModel::translate.
struct TranslateArgs
{
    /// Upper-cases the first character of the answer.
    bool capitalize = false;
    std::optional<TranslationParams> params = std::nullopt;
};

/// Gives the translations of a locale: a JSON object from keys to values. Each value is kept
/// in its text form.
using TranslationsLoader = std::function<QCoro::Task<Json>(QLocale locale)>;
/// The locales the application offers.
using SupportedLocalesCallback = std::function<QList<QLocale>()>;

/// Chooses the locale (the stored language, else the operating system's locale), loads its
/// translations once through the injected loader and answers keys with them. Published to the
/// views by type; start-up waits for isLoaded() before it decides anything.
class LanguageModel : public ChangeNotifier
{
    Q_OBJECT
public:
    /// Starts loading at once, without waiting for it.
    LanguageModel(TranslationsLoader loader, SupportedLocalesCallback supportedLocales,
        QObject *parent = nullptr);
    ~LanguageModel() override;
    Q_DISABLE_COPY_MOVE(LanguageModel)

    /// Completes when the first load is done. Raises the failure of the load (the loader's
    /// error, or translations that are not a JSON object); the translations stay empty then.
    [[nodiscard]] QCoro::Task<> isLoaded() const;

    /// The first supported locale whose language tag ("en-US": language and country joined by
    /// "-") equals `languageTag`; English (United States) when none does.
    [[nodiscard]] QLocale getLocale(const QString &languageTag) const;

    /// The loaded translation of `key` when there is a non-empty one, else the key itself.
    /// This model does not use the arguments.
    [[nodiscard]] virtual QString translate(
        const QString &key, const TranslateArgs &args = {}) const;

    /// Sets the translation of `key` in memory only.
    void addLocally(const QString &key, const QString &value);

    /// The operating system's locale name ("nl_NL"), consulted when no language is stored.
    /// Tests set another; the empty text restores the system's own.
    static void setSystemLocaleName(const QString &name);
    [[nodiscard]] static QString systemLocaleName();

private:
    QCoro::Task<> initLanguage();

    SupportedLocalesCallback _supportedLocales;
    TranslationsLoader _loader;
    QLocale _locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QHash<QString, QString> _translations;
    Completion _loadingComplete;
};
