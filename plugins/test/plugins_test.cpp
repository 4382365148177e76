/*
 * Checks the plugins from the application's side, over a real engine that runs a test module. The
 * fixture starts the engine; a test registers a plugin, sends method calls through the messenger
 * and reads the kind, value or code of the answer. Drops go the other way: Qt events are sent to
 * the view, and the module is asked which messages reached it. File dialogs, link handlers and
 * position sources are replaced by scripted ones, so no test waits for a user or a device.
 */
#include <accent_color_plugin/accent_color_plugin.h>
#include <drop_plugin/drop_plugin.h>
#include <engine_test_support/app_driver.h>
#include <file_selector_plugin/file_selector_plugin.h>
#include <geolocation_plugin/geolocation_plugin.h>
#include <local_auth_plugin/local_auth_plugin.h>
#include <orvane_engine/qt_embedding.h>
#include <permissions_plugin/permissions_plugin.h>
#include <push_core_plugin/push_core_plugin.h>
#include <sqlite_libraries_plugin/sqlite_libraries_plugin.h>
#include <url_launcher_plugin/url_launcher_plugin.h>

#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <geolocation_plugin_test/scripted_position_source.h>

#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QGeoPositionInfoSource>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QTimer>
#include <QUrl>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using engine_test_support::askModule;

namespace {

// An engine running the test module; plugins are registered on it by each test.
class PluginTest : public ::testing::Test
{
protected:
    // A failed assertion here makes the test framework skip the test body, so the tests can use
    // the engine without checking it.
    void SetUp() override
    {
        EngineProject project;
        project.aotLibraryPath
            = QDir(QStringLiteral(ENGINE_TEST_DATA_DIR)).filePath(u"data/app.so"_s).toStdString();
        controller = embedding.createQtViewController(400, 300, project);
        ASSERT_NE(controller->engine(), nullptr);
    }

    PluginRegistrar *registrar(const char *name)
    {
        return controller->engine()->registrarForPlugin(name);
    }
    // Sends a call as the application would and gives the answer as a map: "kind" is "success",
    // "error" or "notImplemented", with "value" or "code" beside it.
    QVariantMap call(QLatin1String channel, const QString &method, const QVariant &arguments = {})
    {
        return engine_test_support::callPlugin(
            controller->qtEngine()->messenger(), QString(channel), method, arguments);
    }
    static QVariant value(const QVariantMap &answer) { return answer.value(u"value"_s); }
    static QString kind(const QVariantMap &answer) { return answer.value(u"kind"_s).toString(); }

    // The order of these members matters: `argc` must be initialised before `embedding` is built
    // from it, and `controller`, declared last, is destroyed before the embedding that created it.
    int argc = 0;
    QtEmbedding embedding {argc, nullptr};
    std::unique_ptr<QtViewController> controller;
};

// Drop

QMimeData *filesData(const QList<QUrl> &urls)
{
    // The caller owns the result. Drag events only point to their data, so it must outlive the
    // events that use it.
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

TEST_F(PluginTest, DropTellsTheModuleOfEnterLeaveAndDroppedFiles)
{
    registerDropPlugin(registrar("drop"));
    QWidget *view = controller->qtView();
    EXPECT_TRUE(view->acceptDrops());

    // The web link stands between two local files, to show that it is left out while the order of
    // the others is kept.
    const std::unique_ptr<QMimeData> files(
        filesData({QUrl::fromLocalFile(u"/tmp/in/book one.xlsx"_s),
            QUrl(u"https://example.com/x"_s), QUrl::fromLocalFile(u"/tmp/in/stock.xlsx"_s)}));
    const std::unique_ptr<QMimeData> webOnly(filesData({QUrl(u"https://example.com/x"_s)}));

    // The refused drag must not reach the application either; the count of exactly four events
    // below covers that.
    QDragEnterEvent ignoredEnter(
        QPoint(5, 5), Qt::CopyAction, webOnly.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &ignoredEnter);
    EXPECT_FALSE(ignoredEnter.isAccepted()) << "a drag without local files is refused";

    QDragEnterEvent enter(
        QPoint(10, 20), Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The leave ends the first drag inside the plugin, so a second enter is needed before it will
    // take the drop.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(view, &leave);

    QDragEnterEvent enterAgain(
        QPoint(30, 40), Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enterAgain);
    QDropEvent drop(QPointF(31, 41), Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);
    EXPECT_TRUE(drop.isAccepted());

    // The messages reach the module asynchronously, so it is asked again until four have arrived
    // or 5000 ms have passed. No answer counts as an empty list and keeps the wait going.
    QVariantList events;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            events = askModule(controller->qtEngine()->messenger(), u"dropEvents"_s)
                         .value_or(QVariant())
                         .toList();
            return events.size() >= 4;
        },
        5000));
    // The wait ends at four or more; this check also fails on a surplus message.
    ASSERT_EQ(events.size(), 4);
    QStringList methods;
    for (const QVariant &event : events)
        methods << event.toMap().value(u"method"_s).toString();
    EXPECT_EQ(methods, (QStringList {u"entered"_s, u"exited"_s, u"entered"_s, u"dropped"_s}));

    const QVariantMap entered = events[0].toMap().value(u"arguments"_s).toMap();
    EXPECT_EQ(entered.value(u"x"_s).toDouble(), 10.0);
    EXPECT_EQ(entered.value(u"y"_s).toDouble(), 20.0);
    // The drop is at (31, 41) and the enter before it at (30, 40), so an x of 31 shows that the
    // position comes from the drop itself.
    const QVariantMap dropped = events[3].toMap().value(u"arguments"_s).toMap();
    EXPECT_EQ(dropped.value(u"x"_s).toDouble(), 31.0);
    const QVariantList droppedFiles = dropped.value(u"files"_s).toList();
    ASSERT_EQ(droppedFiles.size(), 2);
    EXPECT_EQ(droppedFiles[0].toMap().value(u"path"_s), QVariant(u"/tmp/in/book one.xlsx"_s));
    EXPECT_EQ(droppedFiles[0].toMap().value(u"name"_s), QVariant(u"book one.xlsx"_s));
    EXPECT_EQ(droppedFiles[1].toMap().value(u"name"_s), QVariant(u"stock.xlsx"_s));
}

// URL launcher: the desktop's handler for https is replaced by one that records.

class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    // Links in the order they were opened; empty means nothing was launched.
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices calls this by its name, "open", through the meta-object. It therefore has
    // to be a slot in a class with Q_OBJECT.
    void open(const QUrl &url) { opened << url; }
};

struct UrlCase
{
    const char *name;
    const char *url;
    // The expected answer of both "canLaunch" and "launch".
    bool opens;
};

class UrlLauncher : public PluginTest, public ::testing::WithParamInterface<UrlCase>
{
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        // The schemes that must be refused get the recorder too, so a link opened by mistake shows
        // up in `opened` instead of starting a desktop program.
        for (const QString &scheme :
            {u"https"_s, u"http"_s, u"file"_s, u"javascript"_s, u"mailto"_s})
            QDesktopServices::setUrlHandler(scheme, &handler, "open");
    }
    void TearDown() override
    {
        // URL handlers are registered for the whole process, while `handler` goes with this
        // fixture; the next case installs its own.
        for (const QString &scheme :
            {u"https"_s, u"http"_s, u"file"_s, u"javascript"_s, u"mailto"_s})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    OpenedUrls handler;
};

// Asks first whether the link can be launched and then launches it. The two answers must agree,
// and the recorder shows whether anything was really opened.
TEST_P(UrlLauncher, OpensOnlyWebLinks)
{
    registerUrlLauncherPlugin(registrar("url_launcher"));
    const QString url = QString::fromUtf8(GetParam().url);
    const QVariantMap arguments {{u"url"_s, url}};

    EXPECT_EQ(
        value(call(urlLauncherChannelName, u"canLaunch"_s, arguments)), QVariant(GetParam().opens));
    // Asking alone must not open the link.
    EXPECT_TRUE(handler.opened.isEmpty());
    EXPECT_EQ(
        value(call(urlLauncherChannelName, u"launch"_s, arguments)), QVariant(GetParam().opens));
    if (GetParam().opens) {
        // An accepted link is opened exactly once and arrives unchanged, including its port or
        // query.
        ASSERT_EQ(handler.opened.size(), 1);
        EXPECT_EQ(handler.opened.first(), QUrl(url));
    } else {
        EXPECT_TRUE(handler.opened.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Links, UrlLauncher,
    ::testing::Values(UrlCase {"https", "https://maps.example.com/?q=52.1,5.3", true},
        UrlCase {"http_localhost", "http://localhost:8080/x", true},
        UrlCase {"file", "file:///etc/passwd", false},
        UrlCase {"javascript", "javascript:alert(1)", false},
        UrlCase {"mailto", "mailto:someone@example.com", false},
        UrlCase {"https_without_host", "https://", false}, UrlCase {"empty", "", false}),
    qor_test::CaseName());

// Covers two routes to the same answer: a method that a registered plugin does not know, and a
// channel whose registration sets no handler.
TEST_F(PluginTest, UnknownMethodsAndChannelsAreNotImplemented)
{
    registerUrlLauncherPlugin(registrar("url_launcher"));
    registerPermissionsPlugin(registrar("permissions"));
    EXPECT_EQ(kind(call(urlLauncherChannelName, u"closeWebView"_s)), u"notImplemented"_s);
    EXPECT_EQ(kind(call(permissionsChannelName, u"requestPermissions"_s)), u"notImplemented"_s);
}

// File selector with scripted dialogs.

struct DialogScript
{
    // Every request the plugin made, in order, so that its translation of the arguments can be
    // checked afterwards.
    QList<FileDialogRequest> requests;
    // Used up from the front, one for each dialog. An empty list plays a cancelled dialog.
    QList<QStringList> answers;
};

// Plays the user. The plugin takes ownership of this object, so requests and answers live in a
// `DialogScript` that the test keeps and can still read after handing the dialogs over.
class ScriptedDialogs final : public FileDialogs
{
public:
    explicit ScriptedDialogs(DialogScript *script)
        : _script(script)
    { }
    QStringList openFiles(QWidget *, const FileDialogRequest &request) override
    {
        _script->requests << request;
        // A script that has run out also counts as a cancel.
        return _script->answers.isEmpty() ? QStringList() : _script->answers.takeFirst();
    }

private:
    // Not owned; it has to be alive whenever a dialog is opened.
    DialogScript *_script;
};

TEST_F(PluginTest, FileSelectorAnswersWithTheChosenFiles)
{
    DialogScript script;
    // One answer for each of the four calls below: one file, a cancel, two files, a cancel.
    script.answers = {{u"/data/a.xlsx"_s}, {}, {u"/data/a.xlsx"_s, u"/data/b.xls"_s}, {}};
    registerFileSelectorPlugin(
        registrar("file_selector"), std::make_unique<ScriptedDialogs>(&script));
    // One extension is written without a dot and one with it; both must come out as "*.xlsx" and
    // "*.xls" in the filter.
    const QVariantMap arguments {{u"acceptedTypeGroups"_s,
                                     QVariantList {QVariantMap {{u"label"_s, u"Workbooks"_s},
                                         {u"extensions"_s, QStringList {u"xlsx"_s, u".xls"_s}}}}},
        {u"initialDirectory"_s, u"/data"_s}, {u"confirmButtonText"_s, u"Import"_s}};

    const QVariantMap chosen = call(fileSelectorChannelName, u"openFile"_s, arguments);
    EXPECT_EQ(kind(chosen), u"success"_s);
    EXPECT_EQ(value(chosen), QVariant(u"/data/a.xlsx"_s));
    const QVariant cancelled = value(call(fileSelectorChannelName, u"openFile"_s, arguments));
    // A cancelled "openFile" is a success with a null value, which the application can tell from a
    // path.
    EXPECT_TRUE(cancelled.isNull());
    EXPECT_EQ(value(call(fileSelectorChannelName, u"openFiles"_s, arguments)).toStringList(),
        (QStringList {u"/data/a.xlsx"_s, u"/data/b.xls"_s}));
    // Sent without arguments, to show that they are optional and that a cancelled "openFiles"
    // gives an empty list, not null.
    const QVariantMap none = call(fileSelectorChannelName, u"openFiles"_s);
    EXPECT_EQ(kind(none), u"success"_s);
    EXPECT_TRUE(value(none).toStringList().isEmpty());

    // Requests 0 and 1 come from "openFile", 2 and 3 from "openFiles". The last had no type
    // groups, so it must carry no filters.
    ASSERT_EQ(script.requests.size(), 4);
    EXPECT_FALSE(script.requests[0].multiple);
    EXPECT_TRUE(script.requests[2].multiple);
    EXPECT_EQ(script.requests[0].nameFilters, QStringList {u"Workbooks (*.xlsx *.xls)"_s});
    EXPECT_EQ(script.requests[0].initialDirectory, u"/data"_s);
    EXPECT_EQ(script.requests[0].confirmButtonText, u"Import"_s);
    EXPECT_TRUE(script.requests[3].nameFilters.isEmpty());
}

// Geolocation over a source the test drives.

TEST_F(PluginTest, GeolocationAnswersThePosition)
{
    // Filled in when the plugin first needs a source, not at registration; the permission check
    // below is what triggers it.
    ScriptedPositionSource *source = nullptr;
    registerGeolocationPlugin(registrar("geolocation"), [&source](QObject *parent) {
        source = new ScriptedPositionSource(ScriptedPositionSource::Outcome::position, parent);
        source->position = QGeoPositionInfo(
            QGeoCoordinate(52.09, 5.12, 3.0), QDateTime::fromMSecsSinceEpoch(1700000000000));
        source->position.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 12.5);
        return source;
    });
    EXPECT_EQ(value(call(geolocationChannelName, u"checkPermission"_s)), QVariant(u"granted"_s));

    // Two callers waiting together share one request.
    std::optional<MethodResult> first;
    std::optional<MethodResult> second;
    // Sent straight through the messenger because both requests must be on their way before the
    // first is answered.
    Messenger *messenger = controller->qtEngine()->messenger();
    for (auto *slot : {&first, &second})
        messenger->send(ChannelSide::platform, QString(geolocationChannelName),
            {u"getCurrentPosition"_s, QVariantMap {{u"timeLimitMs"_s, 1000}}},
            [slot](const MethodResult &r) { *slot = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return first && second; }, 5000));
    ASSERT_TRUE(first->isSuccess());
    // One update served both callers, since the second reply joined the one already waiting.
    EXPECT_EQ(source->requests, 1);
    const QVariantMap position = first->value().toMap();
    EXPECT_EQ(position.value(u"latitude"_s).toDouble(), 52.09);
    EXPECT_EQ(position.value(u"longitude"_s).toDouble(), 5.12);
    EXPECT_EQ(position.value(u"altitude"_s).toDouble(), 3.0);
    EXPECT_EQ(position.value(u"accuracy"_s).toDouble(), 12.5);
    // The same milliseconds that built the position's timestamp come back, without a change of
    // unit or time zone.
    EXPECT_EQ(position.value(u"timestamp"_s).toLongLong(), 1700000000000);
    EXPECT_EQ(second->value(), first->value());
}

struct GeolocationFailure
{
    const char *name;
    std::optional<ScriptedPositionSource::Outcome> outcome; // none: the system has no source
    // The error code that "getCurrentPosition" must answer with.
    const char *code;
    // The permission reported once the position request has failed; it can differ from the error
    // code.
    const char *permissionAfter;
};

class GeolocationFailures : public PluginTest,
                            public ::testing::WithParamInterface<GeolocationFailure>
{
};

// Runs a failing position request and then asks for the permission. The order matters, because the
// permission is read from the error that the failed request leaves on the source.
TEST_P(GeolocationFailures, AreAnswersNotCrashes)
{
    const auto outcome = GetParam().outcome;
    registerGeolocationPlugin(
        registrar("geolocation"), [outcome](QObject *parent) -> QGeoPositionInfoSource * {
            if (!outcome)
                return nullptr;
            return new ScriptedPositionSource(*outcome, parent);
        });
    // No time limit is given, so the plugin uses its default one.
    const QVariantMap answer = call(geolocationChannelName, u"getCurrentPosition"_s);
    EXPECT_EQ(kind(answer), u"error"_s);
    EXPECT_EQ(answer.value(u"code"_s), QVariant(QString::fromUtf8(GetParam().code)));
    EXPECT_EQ(value(call(geolocationChannelName, u"requestPermission"_s)),
        QVariant(QString::fromUtf8(GetParam().permissionAfter)));
}

// The timeout case separates the two answers: no position was found, so the error is
// "unavailable", but access was never refused, so the permission stays "granted".
INSTANTIATE_TEST_SUITE_P(Sources, GeolocationFailures,
    ::testing::Values(GeolocationFailure {"no_source", std::nullopt, "unavailable", "unavailable"},
        GeolocationFailure {"denied", ScriptedPositionSource::Outcome::denied, "denied", "denied"},
        GeolocationFailure {
            "timeout", ScriptedPositionSource::Outcome::timeout, "unavailable", "granted"}),
    [](const auto &info) { return std::string(info.param.name); });

// The small ones.

TEST_F(PluginTest, AccentColourLocalAuthAndSqliteAnswer)
{
    registerAccentColorPlugin(registrar("accent_color"));
    registerLocalAuthPlugin(registrar("local_auth"));
    registerSqliteLibrariesPlugin(registrar("sqlite_libraries"));

    // Read from the palette as the plugin does, so the test holds under any desktop theme.
    const QColor highlight
        = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    // Compared as 64-bit numbers because an opaque colour does not fit a signed 32-bit one:
    // 0xFF0000FF is 4278190335, above 2147483647.
    EXPECT_EQ(value(call(accentColorChannelName, u"getAccentColor"_s)).toLongLong(),
        static_cast<qint64>(highlight.rgba()));
    for (const QString &method :
        {u"isDeviceSupported"_s, u"canCheckBiometrics"_s, u"authenticate"_s}) {
        const QVariantMap answer = call(
            localAuthChannelName, method, QVariantMap {{u"localizedReason"_s, u"sign in"_s}});
        // The kind is checked as well as the value: false has to arrive as a regular answer, not
        // as an error or an unknown method.
        EXPECT_EQ(kind(answer), u"success"_s) << method.toStdString();
        EXPECT_EQ(value(answer), QVariant(false)) << method.toStdString();
    }
    // Asks the library itself for the expected text, so an update of SQLite needs no change here.
    EXPECT_EQ(value(call(sqliteLibrariesChannelName, u"libraryVersion"_s)),
        QVariant(QString::fromUtf8(sqlite3_libversion())));
}

// Takes one app through its whole life: created, refused as a duplicate, configured, listed,
// deleted and then no longer found. Each step relies on the registry as the step before left it.
TEST_F(PluginTest, PushCoreKeepsItsApps)
{
    registerPushCorePlugin(registrar("push_core"));
    const QVariantMap options {{u"apiKey"_s, u"k"_s}, {u"projectId"_s, u"p"_s}};
    const QVariantMap created = call(pushCoreChannelName, u"createApp"_s,
        QVariantMap {{u"name"_s, u"[DEFAULT]"_s}, {u"options"_s, options}});
    EXPECT_EQ(value(created).toMap().value(u"options"_s).toMap(), options);
    // The second creation has no options, which shows that the name alone decides what a duplicate
    // is.
    EXPECT_EQ(call(pushCoreChannelName, u"createApp"_s, QVariantMap {{u"name"_s, u"[DEFAULT]"_s}})
                  .value(u"code"_s),
        QVariant(u"duplicate-app"_s));
    EXPECT_EQ(kind(call(pushCoreChannelName, u"configureApp"_s,
                  QVariantMap {{u"name"_s, u"[DEFAULT]"_s},
                      {u"settings"_s, QVariantMap {{u"dataCollection"_s, false}}}})),
        u"success"_s);

    // Reads the setting back through the listing, since "configureApp" answers without a value.
    const QVariantList apps = value(call(pushCoreChannelName, u"listApps"_s)).toList();
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(
        apps[0].toMap().value(u"settings"_s).toMap().value(u"dataCollection"_s), QVariant(false));

    EXPECT_EQ(
        kind(call(pushCoreChannelName, u"deleteApp"_s, QVariantMap {{u"name"_s, u"[DEFAULT]"_s}})),
        u"success"_s);
    EXPECT_EQ(call(pushCoreChannelName, u"deleteApp"_s, QVariantMap {{u"name"_s, u"[DEFAULT]"_s}})
                  .value(u"code"_s),
        QVariant(u"no-app"_s));
    // Without a name the call is rejected before the registry is touched, so the final listing
    // must still be empty.
    EXPECT_EQ(call(pushCoreChannelName, u"createApp"_s).value(u"code"_s),
        QVariant(u"invalid-arguments"_s));
    EXPECT_TRUE(value(call(pushCoreChannelName, u"listApps"_s)).toList().isEmpty());
}

} // namespace

#include "plugins_test.moc"
