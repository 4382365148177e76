// The language model: locale choice, loaded translations, and the recording of missing keys
// in "en.json".
#include <qor_entities/json.h>
#include <qor_language/localized_language_model.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

const QLocale englishUs(QLocale::English, QLocale::UnitedStates);
const QLocale dutch(QLocale::Dutch, QLocale::Netherlands);

QList<QLocale> supportedLocales()
{
    return {englishUs, dutch};
}

// Takes the JSON by value so that the coroutine frame owns it. It finishes without suspending.
QCoro::Task<Json> translationsTask(Json translations)
{
    co_return translations;
}

// The co_return after the throw is not reached, but it makes this a coroutine: the exception is
// kept in the task and raised where the task is awaited, not by the call itself.
QCoro::Task<Json> failingTask()
{
    throw std::runtime_error("no translation table");
    co_return Json();
}

TranslationsLoader loaderOf(Json translations)
{
    return [translations](QLocale) { return translationsTask(translations); };
}

// Knows no key, so whether a key counts as missing depends on the loaded table alone.
QString sameKey(const QString &key, const TranslationParams &)
{
    return key;
}

// Runs the event loop until `done` holds or five seconds have passed.
bool waitUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Waits by running the event loop: queued records, retry timers and the end of a write are
        // all delivered through it, so a plain sleep would stall them.
        QTest::qWait(10);
    }
    return true;
}

// Counts the lines the language model writes to the console.
class ConsoleLines
{
public:
    // The handler is a plain function without an object, so the count is static and starts again
    // at zero here. Two counters alive at once would share it.
    ConsoleLines()
    {
        _lines = 0;
        _previous = qInstallMessageHandler(&ConsoleLines::handle);
    }
    ~ConsoleLines() { qInstallMessageHandler(_previous); }
    ConsoleLines(const ConsoleLines &) = delete;
    ConsoleLines &operator=(const ConsoleLines &) = delete;

    [[nodiscard]] int count() const { return _lines; }

private:
    // Messages are not passed on to the previous handler, so console output is swallowed while a
    // counter lives.
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &)
    {
        // The category can be null, and it is compared by its text rather than by its address.
        if (context.category && QByteArray(context.category) == "orvane.language")
            ++_lines;
    }

    static inline int _lines = 0;
    QtMessageHandler _previous = nullptr;
};

// The fraction of a second has three or six digits. The pattern is not anchored, because the tests
// also build it into longer ones.
const QString markerPattern
    = u"needs translation: added \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?"_s;

// Gives each test its own folder for the preferences and "en.json", and a fixed system locale, so
// that neither the host's settings nor an earlier test changes the outcome.
class LanguageModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        QorSharedPreferences::setStorageDirectory(_folder.path());
        LocalizedLanguageModel::setApplicationSupportDirectory(_folder.path());
        LanguageModel::setSystemLocaleName(u"en_US"_s);
    }

    // These settings belong to the process, not to the fixture; left in place they would point
    // later tests at a deleted folder.
    void TearDown() override
    {
        QorSharedPreferences::setStorageDirectory({});
        LocalizedLanguageModel::setApplicationSupportDirectory({});
        LanguageModel::setSystemLocaleName({});
    }

    // Call it before building a model, which reads the stored language in its constructor. The
    // sync puts the value on disk by then.
    void storeLanguage(const QString &tag) const
    {
        QSettings settings(_folder.filePath(u"preferences.ini"_s), QSettings::IniFormat);
        settings.setValue(u"current_language"_s, tag);
        settings.sync();
    }

    [[nodiscard]] QString recordsPath() const { return _folder.filePath(u"en.json"_s); }

    // Recording does not create "en.json", so a test that expects records has to write the file
    // first. A failed assertion here ends this helper, not the test that called it.
    void writeRecords(const QByteArray &contents) const
    {
        QFile file(recordsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // The file's contents, or nothing when there is no file.
    [[nodiscard]] std::optional<QString> records() const
    {
        QFile file(recordsPath());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QString::fromUtf8(file.readAll());
    }

    // Searches for the quoted key with its colon, so "map" and "Map" are told apart. A missing
    // file contains no key.
    [[nodiscard]] bool recordsContain(const QString &key) const
    {
        return records().value_or(QString()).contains(u'"' + key + u"\":"_s);
    }

    // Returns once the load is done, so the first translation already sees the table. The model is
    // held by pointer because it can be neither copied nor moved.
    [[nodiscard]] static std::unique_ptr<LocalizedLanguageModel> localizedModel(
        Translator translator = &sameKey, Json translations = Json::object())
    {
        auto model = std::make_unique<LocalizedLanguageModel>(
            loaderOf(std::move(translations)), std::move(translator), &supportedLocales);
        await(model->isLoaded());
        return model;
    }

    // The key's own entry in the translations: a marker once the key has been recorded.
    [[nodiscard]] static QString stored(const LocalizedLanguageModel &model, const QString &key)
    {
        // The qualified call skips the override, which would ask the translator and could queue
        // another record.
        return model.LanguageModel::translate(key);
    }

    QTemporaryDir _folder;
};

// --- locale -------------------------------------------------------------------------------

struct LocaleCase
{
    const char *name;
    // Empty means that no language is stored, which leaves the choice to the system's name.
    const char *stored;
    const char *system;
    QLocale expected;
};

class LocaleChoice : public LanguageModelTest, public ::testing::WithParamInterface<LocaleCase>
{
};

TEST_P(LocaleChoice, StoredLanguageFirstThenTheSystemsThenEnglishUs)
{
    storeLanguage(QString::fromLatin1(GetParam().stored));
    LanguageModel::setSystemLocaleName(QString::fromLatin1(GetParam().system));
    std::optional<QLocale> loaded;
    // Keeps the locale the model hands to its loader, which shows the choice from outside.
    auto loader = [&loaded](QLocale locale) {
        loaded = locale;
        return translationsTask(Json::object());
    };
    LanguageModel model(loader, &supportedLocales);
    await(model.isLoaded());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->language(), GetParam().expected.language());
    EXPECT_EQ(loaded->territory(), GetParam().expected.territory());
}

// With nothing stored, "de_DE" becomes "de-DE", equals neither "en-US" nor "nl-NL" and so gives
// English (United States). A stored "nl_NL" fails too, because stored tags are compared as they
// are.
INSTANTIATE_TEST_SUITE_P(Tags, LocaleChoice,
    ::testing::Values(LocaleCase {"system_dutch", "", "nl_NL", dutch},
        LocaleCase {"system_german", "", "de_DE", englishUs},
        LocaleCase {"stored_dutch", "nl-NL", "en_US", dutch},
        LocaleCase {"stored_english", "en-US", "nl_NL", englishUs},
        // An unsupported stored language does not fall back to the system's.
        LocaleCase {"stored_unsupported", "fr-FR", "nl_NL", englishUs},
        LocaleCase {"stored_with_underscore", "nl_NL", "en_US", englishUs}),
    qor_test::CaseName());

TEST_F(LanguageModelTest, GetLocaleMatchesTheWholeTag)
{
    // No wait is needed: getLocale() uses the list of supported locales, not the translations.
    LanguageModel model(loaderOf(Json::object()), &supportedLocales);
    EXPECT_EQ(model.getLocale(u"nl-NL"_s), dutch);
    EXPECT_EQ(model.getLocale(u"nl"_s), englishUs);
    EXPECT_EQ(model.getLocale(u"nl-BE"_s), englishUs);
    EXPECT_EQ(model.getLocale(QString()), englishUs);
}

// --- loaded translations ------------------------------------------------------------------

TEST_F(LanguageModelTest, LoadedValuesAreTextsWithEscapesResolved)
{
    // Parsing JSON removes one layer of escapes: "Name\\there" becomes a text with a backslash
    // followed by "t", which the model then turns into a space.
    const Json translations = Json::parse(R"({"tab": "Name\\there", "quote": "Say \\\"hi\\\"",
        "count": 12, "ratio": 2.5, "empty": "", "both": "\\t\\\"x\\\"\\t"})");
    LanguageModel model(loaderOf(translations), &supportedLocales);
    await(model.isLoaded());
    EXPECT_EQ(model.translate(u"tab"_s), u"Name here"_s);
    EXPECT_EQ(model.translate(u"quote"_s), u"Say \"hi\""_s);
    EXPECT_EQ(model.translate(u"both"_s), u" \"x\" "_s);
    EXPECT_EQ(model.translate(u"count"_s), u"12"_s);
    EXPECT_EQ(model.translate(u"ratio"_s), u"2.5"_s);
    // An empty value gives the key, and this base model ignores `capitalize`, so the answer is not
    // "Empty".
    EXPECT_EQ(model.translate(u"empty"_s, {.capitalize = true}), u"empty"_s);
    EXPECT_EQ(model.translate(u"unknown"_s), u"unknown"_s);
    model.addLocally(u"unknown"_s, u"Bekend"_s);
    EXPECT_EQ(model.translate(u"unknown"_s), u"Bekend"_s);
}

TEST_F(LanguageModelTest, AFailedLoadEndsTheWaitWithItsError)
{
    // Installed before the models, because a load that fails without suspending logs during
    // construction.
    ConsoleLines lines;
    LanguageModel failing([](QLocale) { return failingTask(); }, &supportedLocales);
    EXPECT_THROW(await(failing.isLoaded()), std::runtime_error);
    EXPECT_EQ(failing.translate(u"home"_s), u"home"_s);

    // Valid JSON but not an object, so the model itself raises the error rather than the loader.
    LanguageModel notAMap(loaderOf(Json::array({"home"})), &supportedLocales);
    EXPECT_THROW(await(notAMap.isLoaded()), std::runtime_error);
    // One line for each of the two failed loads.
    EXPECT_EQ(lines.count(), 2);
}

// --- translating and recording ------------------------------------------------------------

TEST_F(LanguageModelTest, TranslatesCapitalizesAndRecordsAMissingKeyOnce)
{
    writeRecords("{}");
    auto model = localizedModel();
    EXPECT_EQ(model->translate(u"home"_s, {.capitalize = true}), u"Home"_s);
    // Recording happens later: the translation does not wait for it.
    EXPECT_EQ(records(), u"{}"_s);
    // Waits for the marker in memory, which is set after the write has ended; the file is then
    // complete as well.
    ASSERT_TRUE(waitUntil([&] { return stored(*model, u"home"_s) != u"home"_s; }));
    EXPECT_TRUE(
        QRegularExpression(u'^' + markerPattern + u'$').match(stored(*model, u"home"_s)).hasMatch())
        << stored(*model, u"home"_s).toStdString();
    const QString written = records().value_or(QString());
    // The key is recorded as it was asked for, "home", although the answer was capitalised. File
    // and memory hold the same marker.
    EXPECT_EQ(written, u"{\"home\":\""_s + stored(*model, u"home"_s) + u"\"}"_s);

    // Known now: translating again neither starts a write nor changes the file.
    EXPECT_EQ(model->translate(u"home"_s), u"home"_s);
    // If the key had been queued again, this turn would deliver it and start a write.
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->isWriting());
    EXPECT_EQ(records(), written);
    EXPECT_TRUE(model->canWrite());
}

struct MissingCase
{
    const char *name;
    Translator translator;
    Json translations;
    // Whether the key is expected to be recorded.
    bool missing;
};

class MissingRule : public LanguageModelTest, public ::testing::WithParamInterface<MissingCase>
{
};

TEST_P(MissingRule, IgnoresLetterCase)
{
    writeRecords("{}");
    auto model = localizedModel(GetParam().translator, GetParam().translations);
    (void)model->translate(u"home"_s);
    if (GetParam().missing) {
        EXPECT_TRUE(waitUntil([&] { return recordsContain(u"home"_s); }));
    } else {
        // Nothing should happen here, so there is no condition to wait for; one turn of the event
        // loop is enough to deliver a queued key.
        QCoreApplication::processEvents();
        EXPECT_FALSE(model->isWriting());
        EXPECT_EQ(records(), u"{}"_s);
    }
}

// A key is missing when both the translator's answer and the table's entry equal it regardless of
// case. "HOME" for "home" therefore still counts as missing, from either source, while "Start"
// from one of them is enough to make it known.
INSTANTIATE_TEST_SUITE_P(Translators, MissingRule,
    ::testing::Values(MissingCase {"unchanged", &sameKey, Json::object(), true},
        MissingCase {"capitalised",
            [](const QString &key, const TranslationParams &) { return key.toUpper(); },
            Json::object(), true},
        MissingCase {"translatorKnowsIt",
            [](const QString &, const TranslationParams &) { return u"Start"_s; }, Json::object(),
            false},
        MissingCase {"tableKnowsIt", &sameKey, Json {{"home", "Start"}}, false},
        MissingCase {"tableHasItInOtherCase", &sameKey, Json {{"home", "HOME"}}, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LanguageModelTest, KeysFoundTogetherAreAllWrittenSortedAndCompact)
{
    // The old marker for "alpha" is in the file but not in the model's table, so the key is still
    // missing there and gets a new marker.
    writeRecords(
        R"({"zeta": "Zeta", "alpha": "needs translation: added 2000-01-01 00:00:00.000"})");
    auto model = localizedModel();
    // Found in one moment: one write starts, the others find it busy and try again later.
    (void)model->translate(u"map"_s);
    (void)model->translate(u"Map"_s);
    (void)model->translate(u"alpha"_s);
    // "alpha" is in the file from the start, so its new record is awaited through the model's
    // memory instead.
    ASSERT_TRUE(waitUntil([&] {
        return recordsContain(u"map"_s) && recordsContain(u"Map"_s)
            && stored(*model, u"alpha"_s) != u"alpha"_s;
    })) << records().value_or(u"(no file)"_s).toStdString();
    const QString written = records().value_or(QString());
    // Upper-case letters sort before lower-case ones by code unit, which puts "Map" ahead of
    // "alpha". The one arg() call fills all three places marked %1.
    const QString pattern
        = u"^\\{\"Map\":\"%1\",\"alpha\":\"%1\",\"map\":\"%1\",\"zeta\":\"Zeta\"\\}$"_s.arg(
            markerPattern);
    EXPECT_TRUE(QRegularExpression(pattern).match(written).hasMatch()) << written.toStdString();
    EXPECT_FALSE(written.contains(u"2000-01-01"_s));
}

struct UnusableFile
{
    const char *name;
    // Without a value no file is created, which differs from a file with unusable contents.
    std::optional<QByteArray> contents;
};

class UnusableRecords : public LanguageModelTest, public ::testing::WithParamInterface<UnusableFile>
{
};

TEST_P(UnusableRecords, AreNeverWrittenAndKeysStayInMemory)
{
    if (GetParam().contents)
        writeRecords(*GetParam().contents);
    ConsoleLines lines;
    auto model = localizedModel();
    EXPECT_EQ(model->translate(u"home"_s), u"home"_s);
    ASSERT_TRUE(waitUntil([&] { return !model->canWrite(); }));
    // A failed write still counts as dealt with, so the key gets its marker in memory and is not
    // reported again.
    EXPECT_TRUE(stored(*model, u"home"_s).startsWith(u"needs translation: added "_s));

    (void)model->translate(u"map"_s);
    // With writing off, the second key skips the file and goes straight to memory.
    ASSERT_TRUE(waitUntil([&] { return stored(*model, u"map"_s) != u"map"_s; }));
    EXPECT_FALSE(model->isWriting());
    // The file is unchanged, and one that was missing has not been created.
    EXPECT_EQ(records(),
        GetParam().contents ? std::optional(QString::fromUtf8(*GetParam().contents))
                            : std::nullopt);
    // The first failure is logged; the second key starts no write and so adds no line.
    EXPECT_EQ(lines.count(), 1);
}

// "[]" parses but is not an object, while the cut-off text makes the parser throw. Both end as an
// error text from the writer.
INSTANTIATE_TEST_SUITE_P(Files, UnusableRecords,
    ::testing::Values(UnusableFile {"missing", std::nullopt}, UnusableFile {"list", "[]"},
        UnusableFile {"notJson", "{\"home\": "}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LanguageModelTest, AModelThatGoesLeavesNoRecordPending)
{
    writeRecords("{}");
    auto model = localizedModel();
    (void)model->translate(u"first"_s);
    (void)model->translate(u"second"_s);
    // Delivers both queued keys in order: the first starts the write, the second finds it busy and
    // sets its retry timer.
    QCoreApplication::processEvents();
    // "first" is being written and "second" waits for its retry.
    ASSERT_TRUE(model->isWriting());
    model.reset();
    // The write already handed to the pool works on its own copies of the path, key and marker, so
    // it finishes without the model.
    EXPECT_TRUE(waitUntil([&] { return recordsContain(u"first"_s); }));
    // Past the retry time: the retry of a model that has gone does not run.
    QTest::qWait(700);
    EXPECT_FALSE(recordsContain(u"second"_s)) << records().value_or(QString()).toStdString();
}

} // namespace
