#pragma once

#include <qor_language/qor_language.h>

#include <QString>

#include <functional>
#include <memory>

/// Gives the text shown for a key.
using Translator = std::function<QString(const QString &key, const TranslationParams &params)>;

class MissingKeyStream;

/// The language model the application publishes: the injected translator gives every text,
/// and each key that neither the translator nor the loaded translations know (ignoring letter
/// case) is recorded for translators in "en.json" in the application-support folder, with the
/// moment it was found. Recording runs later, one write at a time, and never holds up a
/// translation. When "en.json" is missing or unusable, the first record fails, nothing is
/// written for the rest of the run and keys are only remembered in memory.
class LocalizedLanguageModel final : public LanguageModel
{
    Q_OBJECT
public:
    LocalizedLanguageModel(TranslationsLoader loader, Translator translator,
        SupportedLocalesCallback supportedLocales, QObject *parent = nullptr);
    ~LocalizedLanguageModel() override;
    Q_DISABLE_COPY_MOVE(LocalizedLanguageModel)

    /// The translator's text for `key`, its first character upper-cased with `capitalize`.
    [[nodiscard]] QString translate(
        const QString &key, const TranslateArgs &args = {}) const override;

    /// A write of "en.json" is under way.
    [[nodiscard]] bool isWriting() const { return _isWriting; }
    /// False for the rest of the run once a write of "en.json" has failed.
    [[nodiscard]] bool canWrite() const { return _canWrite; }

    /// The folder of "en.json". Tests point it at a temporary folder; otherwise (and after
    /// setting the empty text) it is the application's per-user data folder.
    static void setApplicationSupportDirectory(const QString &dir);
    [[nodiscard]] static QString applicationSupportDirectory();

private:
    void _recordMissingKey(const QString &key);
    QCoro::Task<> _record(QString key);
    /// True when the key is dealt with (written, or writing is off), false while another
    /// write is under way.
    QCoro::Task<bool> _writeKeyToFile(QString key, QString marker);

    Translator _translator;
    std::unique_ptr<MissingKeyStream> _missingKeys;
    bool _isWriting = false;
    bool _canWrite = true;
};
