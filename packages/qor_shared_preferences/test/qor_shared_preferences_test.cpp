/*
 * Exercises the preferences wrapper against real files in a temporary folder. The fixture points
 * the process-wide storage directory there, and a second QSettings on the same file plants values
 * or shows what was stored. Many checks build a new wrapper for each call, so values have to
 * travel through the shared settings and not through one object. The tests outside Windows also
 * cover file modes, the key file, foreign or damaged ciphertext and key files that must be
 * refused.
 */
#include <qor_shared_preferences/deployment_settings.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <qor_test_support/log_capture.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/temp_dir.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Gives each test its own storage folder, with helpers to look at the file behind the wrapper's
// back.
class PreferencesTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        // The base class is set up before tempPath() is asked for the folder.
        TempDirTest::SetUp();
        QorSharedPreferences::setStorageDirectory(tempPath());
    }
    // The directory is process-wide state, so it is reset; otherwise the next test could start on
    // this one's folder.
    void TearDown() override { QorSharedPreferences::setStorageDirectory({}); }

    // A second view on the file, as another part of the program or a deployment tool has it.
    [[nodiscard]] std::unique_ptr<QSettings> raw() const
    {
        // A temporary from raw() is destroyed at the end of its statement, which flushes a value
        // set through it.
        return std::make_unique<QSettings>(tempPath(u"preferences.ini"_s), QSettings::IniFormat);
    }
    // Reads the bytes on disk without QSettings in between. A missing file gives an empty array,
    // so a check that something is absent also needs one that the file has content.
    [[nodiscard]] QByteArray fileBytes(const QString &name) const
    {
        QFile file(tempPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(PreferencesTest, UnsetKeysGiveTheirDefaults)
{
    const QorSharedPreferences prefs;
    // Nothing is saved and no deployment value is set, so the lookup falls through both levels to
    // the built-in production address.
    EXPECT_EQ(prefs.getBaseEnv(), u"https://api.orvane.example"_s);
    EXPECT_EQ(prefs.getServer(), QorServers::live);
    EXPECT_EQ(prefs.getProxyIp(), QString());
    EXPECT_EQ(prefs.currentLocation(), QString());
    EXPECT_EQ(prefs.defaultLocation(), QString());
    EXPECT_EQ(prefs.authToken(), QString());
    EXPECT_EQ(prefs.appPinCode(), QString());
    EXPECT_FALSE(prefs.hasPinEnabled());
    EXPECT_FALSE(prefs.hasTouchEnabled());
    EXPECT_EQ(prefs.currentLanguage(), QString());
    EXPECT_EQ(prefs.appLandingPage(), QString());
    EXPECT_EQ(prefs.getScannerData(), QStringList());
    EXPECT_EQ(prefs.productionAddress(), u"https://api.orvane.example"_s);
    EXPECT_EQ(prefs.stageAddress(), u"https://stage.api.orvane.example"_s);
    EXPECT_EQ(prefs.developmentAddress(), u"https://dev.api.orvane.example"_s);
    EXPECT_EQ(prefs.sandboxAddress(), u"https://sandbox.api.orvane.example"_s);
    EXPECT_EQ(prefs.proxyServerAddress(), u"http://192.168.1.10:8888"_s);
    EXPECT_EQ(prefs.landingPageProfileId(), u"000000000000000000000000"_s);
    EXPECT_EQ(prefs.localhostPlaceholderToken(), u"858"_s);
    EXPECT_EQ(prefs.mapServiceAddress(), u"https://www.google.com"_s);
    EXPECT_EQ(deployment_settings::defaultLocalhostPlaceholderToken, "858");
    EXPECT_EQ(prefs.requestTimeLimit(), std::chrono::seconds(30));
    EXPECT_EQ(prefs.workbookMemoryLimit(), std::nullopt);
}

TEST_F(PreferencesTest, DeploymentOverridesTheBuiltInDefaults)
{
    {
        // The scope ends before the wrapper is built, so the planted values are already written to
        // the file.
        auto file = raw();
        file->setValue(u"deployment/productionAddress"_s, u"https://api.elsewhere.example"_s);
        file->setValue(u"deployment/landingPageProfileId"_s, u"0123456789abcdef01234567"_s);
        file->setValue(u"deployment/localhostPlaceholderToken"_s, u"900"_s);
        file->setValue(u"deployment/stageAddress"_s, u"https://stage.elsewhere.example"_s);
        file->setValue(u"deployment/developmentAddress"_s, u"https://dev.elsewhere.example"_s);
        file->setValue(u"deployment/sandboxAddress"_s, u"https://sandbox.elsewhere.example"_s);
        file->setValue(u"deployment/proxyServerAddress"_s, u"http://10.1.2.3:8888"_s);
        file->setValue(u"deployment/mapServiceAddress"_s, u"https://maps.elsewhere.example"_s);
        file->setValue(u"deployment/requestTimeLimitSeconds"_s, u"90"_s);
        file->setValue(u"deployment/workbookMemoryLimitMegabytes"_s, u"3000"_s);
    }
    const QorSharedPreferences prefs;
    // No base address was saved, so getBaseEnv follows the deployment's production address.
    EXPECT_EQ(prefs.getBaseEnv(), u"https://api.elsewhere.example"_s);
    EXPECT_EQ(prefs.landingPageProfileId(), u"0123456789abcdef01234567"_s);
    EXPECT_EQ(prefs.localhostPlaceholderToken(), u"900"_s);
    EXPECT_EQ(prefs.stageAddress(), u"https://stage.elsewhere.example"_s);
    EXPECT_EQ(prefs.developmentAddress(), u"https://dev.elsewhere.example"_s);
    EXPECT_EQ(prefs.sandboxAddress(), u"https://sandbox.elsewhere.example"_s);
    EXPECT_EQ(prefs.proxyServerAddress(), u"http://10.1.2.3:8888"_s);
    EXPECT_EQ(prefs.mapServiceAddress(), u"https://maps.elsewhere.example"_s);
    EXPECT_EQ(prefs.requestTimeLimit(), std::chrono::seconds(90));
    // 3000 megabytes are 3145728000 bytes, beyond a signed 32-bit integer, so this also shows that
    // the shift is done in 64 bits.
    EXPECT_EQ(prefs.workbookMemoryLimit(), qint64(3000) << 20);
}

TEST_F(PreferencesTest, ARequestTimeLimitThatIsNoUsableNumberGivesTheDefault)
{
    // "0" and "-5" lie below the lower bound, 86400 lies above 3600, and "ten", "1.5" and the
    // empty text are no integers.
    for (const QString &stored : {u"0"_s, u"-5"_s, u"ten"_s, u"1.5"_s, u"86400"_s, u""_s}) {
        raw()->setValue(u"deployment/requestTimeLimitSeconds"_s, stored);
        EXPECT_EQ(QorSharedPreferences().requestTimeLimit(), std::chrono::seconds(30))
            << stored.toStdString();
    }
}

TEST_F(PreferencesTest, AWorkbookMemoryLimitThatIsNoUsableNumberIsNone)
{
    // 1048577 is one more than the largest accepted number of megabytes, 1 << 20.
    for (const QString &stored : {u"0"_s, u"-5"_s, u"lots"_s, u"1.5"_s, u"1048577"_s, u""_s}) {
        raw()->setValue(u"deployment/workbookMemoryLimitMegabytes"_s, stored);
        EXPECT_EQ(QorSharedPreferences().workbookMemoryLimit(), std::nullopt)
            << stored.toStdString();
    }
}

// Each wrapper is made anew, as callers do, so this also shows that a write is seen at once.
TEST_F(PreferencesTest, WritesAreSeenByLaterWrappers)
{
    // The temporary wrapper is gone after the statement, so the expectations below cannot be met
    // from its own state.
    QorSharedPreferences().saveBaseEnv(
        u"http://localhost:8080"_s, u"10.0.0.1:3128"_s, QorServers::localhost);
    QorSharedPreferences().changeLocation(u"L1"_s);
    QorSharedPreferences().setDefaultLocation(u"L2"_s);
    QorSharedPreferences().setPinEnabled(true);
    QorSharedPreferences().setScannerData({u"C1"_s, u"C2"_s});
    {
        auto file = raw();
        // The wrapper's own call stores only false under this key, so a true value has to be
        // planted through the raw view.
        file->setValue(u"PIN_CODE_TOUCH_ENABLED"_s, true);
        file->setValue(u"LANDING_PAGE"_s, u"/items"_s);
        file->setValue(u"current_language"_s, u"de-DE"_s);
    }
    EXPECT_EQ(QorSharedPreferences().getBaseEnv(), u"http://localhost:8080"_s);
    EXPECT_EQ(QorSharedPreferences().getProxyIp(), u"10.0.0.1:3128"_s);
    EXPECT_EQ(QorSharedPreferences().getServer(), QorServers::localhost);
    // Pins the spelling in the file, which is the enumerator's name.
    EXPECT_EQ(raw()->value(u"server_name"_s).toString(), u"localhost"_s);
    EXPECT_EQ(QorSharedPreferences().currentLocation(), u"L1"_s);
    EXPECT_EQ(QorSharedPreferences().defaultLocation(), u"L2"_s);
    EXPECT_TRUE(QorSharedPreferences().hasPinEnabled());
    EXPECT_EQ(QorSharedPreferences().getScannerData(), (QStringList {u"C1"_s, u"C2"_s}));
    EXPECT_TRUE(QorSharedPreferences().hasTouchEnabled());
    EXPECT_EQ(QorSharedPreferences().appLandingPage(), u"/items"_s);
    EXPECT_EQ(QorSharedPreferences().currentLanguage(), u"de-DE"_s);

    // Both calls have to undo the planted values: the flag becomes false and the landing page
    // empty.
    QorSharedPreferences().setTouchEnabled();
    QorSharedPreferences().changeAppLandingPage();
    EXPECT_FALSE(QorSharedPreferences().hasTouchEnabled());
    EXPECT_EQ(QorSharedPreferences().appLandingPage(), QString());
    // The landing page is emptied, not removed, so its key must still be there.
    EXPECT_TRUE(raw()->contains(u"LANDING_PAGE"_s));
}

TEST_F(PreferencesTest, ServerNamesMatchExactlyElseLive)
{
    // The object stays open through the test: QSettings objects on one file share their values
    // within a process, so each wrapper sees the new name without a sync.
    auto file = raw();
    file->setValue(u"server_name"_s, u"stage"_s);
    EXPECT_EQ(QorSharedPreferences().getServer(), QorServers::stage);
    file->setValue(u"server_name"_s, u"Stage"_s);
    // The comparison is case-sensitive, and an unknown name counts as live.
    EXPECT_EQ(QorSharedPreferences().getServer(), QorServers::live);
}

struct ListCase
{
    const char *name;
    // The text exactly as planted in the file, before any parsing.
    const char16_t *stored;
    QStringList elements;
};

class StoredLists : public PreferencesTest, public ::testing::WithParamInterface<ListCase>
{
};

// Values written in the older comma-joined form, and a first "[" that does not open a text array.
TEST_P(StoredLists, SplitAtEveryComma)
{
    // Writes the key in full and goes round setScannerData, which would store a JSON array
    // instead.
    raw()->setValue(
        u"scanner_codes_list_qor_scanners_transaction"_s, QString::fromUtf16(GetParam().stored));
    EXPECT_EQ(QorSharedPreferences().getScannerData(), GetParam().elements);
}

// An empty text gives no elements, yet a lone comma gives two empty ones. "[a,b" is not valid
// JSON, and "[1,2]" is valid but holds numbers, so both must end in the comma split with their
// brackets kept.
INSTANTIATE_TEST_SUITE_P(Texts, StoredLists,
    ::testing::Values(ListCase {"empty_entry", u"a,b,,c", {u"a"_s, u"b"_s, QString(), u"c"_s}},
        ListCase {"empty", u"", {}},
        ListCase {"one", u"a", {u"a"_s}}, ListCase {"two_empty", u",", {QString(), QString()}},
        ListCase {"open_bracket", u"[a,b", {u"[a"_s, u"b"_s}},
        ListCase {"brackets", u"[1,2]", {u"[1"_s, u"2]"_s}}),
    qor_test::CaseName());

TEST_F(PreferencesTest, ScannerCodesKeepEveryCharacter)
{
    // Each of the first five would suffer from a plain comma join or from poor quoting: an inner
    // comma, an empty code, a lone comma, a code shaped like a JSON array, and one with a
    // non-ASCII letter, quotes and a backslash.
    const QStringList codes {
        u"a,b"_s, QString(), u","_s, u"[\"x\",\"y\"]"_s, u"\u00e9\"q\"\\"_s, u"LAST"_s};
    QorSharedPreferences().setScannerData(codes);
    EXPECT_EQ(QorSharedPreferences().getScannerData(), codes);

    // One code that itself looks like a stored list stays one code.
    QorSharedPreferences().setScannerData({u"[\"x\",\"y\"]"_s});
    EXPECT_EQ(QorSharedPreferences().getScannerData(), QStringList {u"[\"x\",\"y\"]"_s});

    // An empty list is stored as "[]" and must come back empty, not as a code made of brackets.
    QorSharedPreferences().setScannerData({});
    EXPECT_EQ(QorSharedPreferences().getScannerData(), QStringList());
}

TEST_F(PreferencesTest, ScannerCodesKeepTheNewestUpToTheCap)
{
    const qsizetype cap = QorSharedPreferences::scannerDataCap;
    QStringList codes;
    // Three codes too many, named by their position from C0 upwards.
    for (qsizetype i = 0; i < cap + 3; ++i)
        codes.append(u"C"_s + QString::number(i));
    QorSharedPreferences().setScannerData(codes);
    const QStringList stored = QorSharedPreferences().getScannerData();
    ASSERT_EQ(stored.size(), cap);
    // C0, C1 and C2 are the oldest and are dropped, so the kept codes begin at C3 and still end
    // with the last one given.
    EXPECT_EQ(stored.first(), u"C3"_s);
    EXPECT_EQ(stored.last(), codes.last());

    // Exactly at the cap nothing may be dropped, which guards against an error of one in the cut.
    codes.resize(cap);
    QorSharedPreferences().setScannerData(codes);
    EXPECT_EQ(QorSharedPreferences().getScannerData(), codes);
}

TEST_F(PreferencesTest, ListsAreStoredAsOneJoinedText)
{
    QorSharedPreferences prefs;
    prefs.setShipmentElements({u"date"_s, u"number"_s, u"status"_s});
    prefs.setRequestElements({});
    prefs.setTransportRouteElements({u"x"_s});
    prefs.setScannerData({u"a"_s, u"b"_s, QString(), u"c"_s});

    const auto file = raw();
    // The expected QVariant holds a single string, so a list in QSettings' own form would not
    // compare equal.
    EXPECT_EQ(file->value(u"SHIPMENT_TABLE"_s), QVariant(u"date,number,status"_s));
    // An empty list is written as an empty text.
    EXPECT_EQ(file->value(u"REQUESTS_TABLE"_s), QVariant(QString()));
    EXPECT_EQ(file->value(u"TRANSPORT_ROUTES_TABLE"_s), QVariant(u"x"_s));
    // Scanner codes are stored as JSON, not as joined text, so they are checked through the
    // wrapper.
    EXPECT_EQ(prefs.getScannerData(), (QStringList {u"a"_s, u"b"_s, QString(), u"c"_s}));
}

TEST_F(PreferencesTest, StoreThatCannotBeReadFailsTheOperation)
{
    // A folder in the place of the file cannot be opened as settings, so the constructor has to
    // throw.
    ASSERT_TRUE(QDir(tempPath()).mkdir(u"preferences.ini"_s));
    EXPECT_THROW(QorSharedPreferences(), PreferencesError);
}

// On every system: the secrets are stored protected (the system's data protection on Windows, a
// key of the profile's own elsewhere), read back as they were, and a damaged form reads as none.
TEST_F(PreferencesTest, ASecretIsStoredProtectedReadBackAndRefusedWhenDamaged)
{
    const QString token = u"tok-91c3-clear"_s;
    QorSharedPreferences().saveAuthToken(token);
    // saveAuthToken has synced by the time it returns, so the bytes on disk are already the final
    // ones.
    EXPECT_FALSE(fileBytes(u"preferences.ini"_s).contains(token.toUtf8()));
    const QString stored = raw()->value(u"authToken"_s).toString();
    ASSERT_TRUE(stored.startsWith(u"v1:"_s)) << stored.toStdString();
    EXPECT_EQ(QorSharedPreferences().authToken(), token);

    QString flipped = stored;
    // Index 12 lies behind the three characters of "v1:", within the base64 text. Choosing between
    // A and B guarantees a different character that is still valid base64.
    flipped[12] = flipped[12] == u'A' ? u'B' : u'A';
    // One altered character, a cut-off end, and text after the prefix that is not base64.
    for (const QString &damaged : {flipped, stored.left(stored.size() - 8), u"v1:%%%"_s}) {
        SCOPED_TRACE(damaged.toStdString());
        raw()->setValue(u"authToken"_s, damaged);
        EXPECT_EQ(QorSharedPreferences().authToken(), QString());
    }
}

#ifdef Q_OS_WIN
// Without a folder set, the preferences live in the user's local application data.
TEST(PreferencesFolder, IsTheUsersLocalApplicationData)
{
    // An empty directory selects the platform's folder.
    QorSharedPreferences::setStorageDirectory({});
    const QString local = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
    ASSERT_FALSE(local.isEmpty());
    // Both sides are lowered because Windows paths do not distinguish case.
    EXPECT_EQ(QorSharedPreferences::storageDirectory().toLower(),
        (local + u"/"_s + QCoreApplication::applicationName()).toLower());
}
#endif

#ifndef Q_OS_WIN

// Gives the permission bits without the file type, or -1 when stat fails, which equals no real
// mode.
int modeOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

TEST_F(PreferencesTest, PreferencesAreOwnerOnlyAndAnOlderFileIsTightened)
{
    // Neither level exists yet, so the wrapper has to create both.
    const QString folder = tempPath(u"config/orvane"_s);
    QorSharedPreferences::setStorageDirectory(folder);
    QorSharedPreferences().changeLocation(u"L1"_s);
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(folder + u"/preferences.ini"_s), 0600);
    // The second save replaces a file that already exists, and the owner-only mode must survive
    // that.
    QorSharedPreferences().changeLocation(u"L2"_s);
    EXPECT_EQ(modeOf(folder + u"/preferences.ini"_s), 0600);

    // Imitates an older, wider set-up: 0755 on the folder and 0644 on the file.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder + u"/preferences.ini"_s).constData(), 0644), 0);
    // Only a read is done here, which shows that building the wrapper is enough to narrow the
    // modes again.
    EXPECT_EQ(QorSharedPreferences().currentLocation(), u"L2"_s);
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(folder + u"/preferences.ini"_s), 0600);
}

// Distinctive texts, so finding them in a file or a log message cannot be chance.
const QString kToken = u"tok-3f9a7c21-clear"_s;
const QString kPin = u"482917"_s;

TEST_F(PreferencesTest, SecretsAreNeverOnDiskInTheClear)
{
    const mode_t oldMask = ::umask(0); // the key file must not take its mode from the umask
    // Starts before the first write, so the count further down covers saving as well as reading
    // back.
    LogCapture capture;
    {
        QorSharedPreferences prefs;
        prefs.saveAuthToken(kToken);
        prefs.changePinCode(kPin);
    }
    ::umask(oldMask);

    for (const QString &name : {u"preferences.ini"_s, u"preferences.key"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = fileBytes(name);
        // Without this, a file that does not exist would pass the two checks below.
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_FALSE(bytes.contains(kToken.toUtf8()));
        EXPECT_FALSE(bytes.contains(kPin.toUtf8()));
    }
    EXPECT_TRUE(raw()->value(u"authToken"_s).toString().startsWith(u"v1:"_s));
    EXPECT_TRUE(raw()->value(u"PIN_CODE"_s).toString().startsWith(u"v1:"_s));

    struct stat info
    {
    };
    // The key file has to hold exactly the 32 bytes of the key.
    ASSERT_EQ(::stat(QFile::encodeName(tempPath(u"preferences.key"_s)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_size, 32);

    EXPECT_EQ(QorSharedPreferences().authToken(), kToken);
    EXPECT_EQ(QorSharedPreferences().appPinCode(), kPin);
    // Saving and reading intact secrets must log nothing.
    EXPECT_EQ(capture.count(), 0);

    // A fresh nonce every time: the same token never gives the same stored text twice.
    const QString first = raw()->value(u"authToken"_s).toString();
    QorSharedPreferences().saveAuthToken(kToken);
    // Equal texts would mean that the nonce was used again.
    EXPECT_NE(raw()->value(u"authToken"_s).toString(), first);
}

TEST_F(PreferencesTest, RemovingTheTokenDeletesTheKey)
{
    QorSharedPreferences().saveAuthToken(kToken);
    LogCapture capture;
    QorSharedPreferences().removeAuthToken();
    // The entry itself must be gone, not merely emptied.
    EXPECT_FALSE(raw()->contains(u"authToken"_s));
    EXPECT_EQ(QorSharedPreferences().authToken(), QString());
    // A missing token is an ordinary state and not an error, so reading it logs nothing.
    EXPECT_EQ(capture.count(), 0);
}

// Another user's (or another installation's) ciphertext, copied in.
QString foreignCiphertext()
{
    // The folder and its key file are deleted on return; only the ciphertext outlives them.
    QTemporaryDir other;
    // The directory is left pointing at this folder, so the caller must set its own again
    // afterwards.
    QorSharedPreferences::setStorageDirectory(other.path());
    QorSharedPreferences().saveAuthToken(kToken);
    QSettings file(other.filePath(u"preferences.ini"_s), QSettings::IniFormat);
    return file.value(u"authToken"_s).toString();
}

TEST_F(PreferencesTest, UnreadableSecretReadsAsEmptyWithOneLogLine)
{
    QorSharedPreferences().saveAuthToken(kToken);
    const QString good = raw()->value(u"authToken"_s).toString();
    QString flipped = good;
    // Index 10 is the eighth base64 character after "v1:" and falls in the sixth byte, inside the
    // 24-byte nonce, so the ciphertext itself is intact and must still be refused.
    flipped[10] = flipped[10] == u'A' ? u'B' : u'A';
    const QString foreign = foreignCiphertext();
    // foreignCiphertext left the storage directory on a folder that no longer exists.
    QorSharedPreferences::setStorageDirectory(tempPath());
    ASSERT_TRUE(foreign.startsWith(u"v1:"_s));

    // In order: an altered nonce, a text made under another key, a clear token without the prefix,
    // three bytes where a 24-byte nonce is due, invalid base64, and a cut-off end.
    for (const QString &stored :
        {flipped, foreign, kToken, u"v1:AAAA"_s, u"v1:%%%"_s, good.left(good.size() - 4)}) {
        SCOPED_TRACE(stored.toStdString());
        raw()->setValue(u"authToken"_s, stored);
        // A new capture in each round, so the single log line belongs to this one read.
        LogCapture capture;
        EXPECT_EQ(QorSharedPreferences().authToken(), QString());
        EXPECT_TRUE(capture.loggedOnce(u"\"authToken\""_s))
            << capture.messages().join(u'\n').toStdString();
        // Matters most in the round where the stored text is the clear token itself.
        EXPECT_FALSE(capture.messages().join(u'\n').contains(kToken));
    }
}

// One way to spoil a good key file; `apply` gets its path and changes it in place.
struct KeyFileFault
{
    const char *name;
    void (*apply)(const QString &path);
};

class RefusedKeyFile : public PreferencesTest, public ::testing::WithParamInterface<KeyFileFault>
{
};

TEST_P(RefusedKeyFile, SecretsAreUnreadableAndNotWritten)
{
    // Saving first creates a valid key file and a readable secret, so what fails later is due to
    // the fault alone.
    QorSharedPreferences().saveAuthToken(kToken);
    const QString stored = raw()->value(u"authToken"_s).toString();
    GetParam().apply(tempPath(u"preferences.key"_s));

    LogCapture capture;
    EXPECT_EQ(QorSharedPreferences().authToken(), QString());
    // The log line has to name the key file, since that is where the cause lies.
    EXPECT_TRUE(capture.loggedOnce(u"preferences.key"_s))
        << capture.messages().join(u'\n').toStdString();

    // Protecting a new secret must fail as well; the faulty key file is neither accepted nor
    // quietly replaced.
    EXPECT_THROW(QorSharedPreferences().saveAuthToken(u"new-token"_s), PreferencesError);
    EXPECT_THROW(QorSharedPreferences().changePinCode(kPin), PreferencesError);
    // The exception comes before anything is set, so the old token stays and no PIN entry appears.
    EXPECT_EQ(raw()->value(u"authToken"_s).toString(), stored);
    EXPECT_FALSE(raw()->contains(u"PIN_CODE"_s));
    // The same check on the bytes on disk, so a clear token cannot have been written either.
    EXPECT_FALSE(fileBytes(u"preferences.ini"_s).contains("new-token"));

    // Clearing needs no key.
    QorSharedPreferences().changePinCode(QString());
    // The empty PIN is stored plainly and read back without the key file, so the fault does not
    // get in the way.
    EXPECT_EQ(QorSharedPreferences().appPinCode(), QString());
}

// Each fault breaks one requirement: access for the owner alone, a size of exactly 32 bytes (31 is
// one short), and a regular file instead of a link.
INSTANTIATE_TEST_SUITE_P(Faults, RefusedKeyFile,
    ::testing::Values(
        KeyFileFault {"ReadableByOthers",
            [](const QString &path) { ::chmod(QFile::encodeName(path).constData(), 0644); }},
        KeyFileFault {"WrongSize", [](const QString &path) { QFile::resize(path, 31); }},
        KeyFileFault {"SymbolicLink",
            [](const QString &path) {
                // The key's bytes and mode stay as they were under the new name, so only the link
                // in its place can be the reason for the refusal.
                QFile::rename(path, path + u".real"_s);
                QFile::link(path + u".real"_s, path);
            }}),
    [](const auto &info) { return std::string(info.param.name); });

#endif

} // namespace
