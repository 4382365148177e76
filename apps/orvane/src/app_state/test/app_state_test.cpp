// The application view's state: the order its models are made in, what it publishes to the
// widgets below it, and that every model ends once with the view.
#include "../../settings/test/preferences_fixture.h"

#include <app_state/orvane_app_bar_model.h>
#include <app_state/qor_orvane_app.h>

#include <data_model/orvane_data_model.h>
#include <import/column_mappings_controller.h>
#include <import/entity_fields_values_mapper.h>
#include <import/fields_controller.h>
#include <qor_auth_client/authentication.h>
#include <qor_language/localized_language_model.h>
#include <qor_push_logic/firebase_client.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <settings/settings_controller.h>
#include <sqlite_access/sqlite_database.h>
#include <view_framework/scope.h>

#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Counts how often the view ends its settings, which it publishes under two types.
class CountedSettings final : public SettingsController
{
public:
    // The counters belong to the caller and are written during teardown, so they must outlive the
    // settings object and the view that owns it.
    CountedSettings(int *disposals, int *deletions)
        : _disposals(disposals)
        , _deletions(deletions)
    { }
    // Deletion is counted apart from disposal, so a test can tell an object that was disposed but
    // never deleted from one that was ended fully.
    ~CountedSettings() override { ++*_deletions; }
    Q_DISABLE_COPY_MOVE(CountedSettings)

    void dispose() override
    {
        ++*_disposals;
        // The base still runs, so the settings shut down as they would without the counting.
        SettingsController::dispose();
    }

private:
    int *_disposals;
    int *_deletions;
};

// Gives each test its own databases path for as long as the test runs. A view is built and
// destroyed inside the test body, so it lives entirely between SetUp and TearDown.
class AppStateTest : public PreferencesFolderTest
{
protected:
    void SetUp() override
    {
        PreferencesFolderTest::SetUp();
        // This has to come before a view is constructed, because the import controllers open their
        // stores while it is being built.
        SqliteDatabase::setDatabasesPath(_folder.filePath(u"databases"_s));
    }

    void TearDown() override
    {
        SqliteDatabase::setDatabasesPath({});
        PreferencesFolderTest::TearDown();
    }

    // Lets the work the models start on creation settle, so none is cut off by the teardown.
    static void settle(QorOrvaneApp &app)
    {
        // The default session start is detached, so the view's constructor returns before the
        // session is initialised. A timeout here fails the test, but the assertion returns only
        // from this helper and the caller goes on.
        ASSERT_TRUE(
            QTest::qWaitFor([&app] { return app.authModel()->isInitialized().isCompleted(); }));
        ASSERT_TRUE(
            QTest::qWaitFor([&app] { return !app.columnsController()->isLoadingFromFile(); }));
    }
};

TEST_F(AppStateTest, MakesTheModelsInOrderAndWiresTheFieldsControllersGetters)
{
    std::vector<std::string> steps;
    AppDataModelInterface *mapperData = nullptr;
    QString mapperLanguage;
    std::function<AppDataModelInterface *()> appDataGetter;
    std::function<ColumnMappings()> mappingsGetter;

    QorOrvaneApp::Makers makers = QorOrvaneApp::Makers::defaults();
    // A second, untouched set does the real work. The wrappers below replace the members of the
    // first set and hold this one by reference; they are called only during the view's
    // construction, while both are alive.
    QorOrvaneApp::Makers real = QorOrvaneApp::Makers::defaults();
    makers.authModel = [&] {
        steps.push_back("auth model");
        return real.authModel();
    };
    makers.appData = [&] {
        steps.push_back("application data");
        return real.appData();
    };
    makers.client = [&] {
        steps.push_back("push client");
        return real.client();
    };
    makers.mapper = [&](AppDataModelInterface *appData, const QString &language) {
        steps.push_back("mapper");
        mapperData = appData;
        mapperLanguage = language;
        return real.mapper(appData, language);
    };
    makers.startSession = [&](AuthModel &authModel) {
        steps.push_back("session start");
        real.startSession(authModel);
    };
    makers.columnsController = [&](EntityFieldsValuesMapper &mapper) {
        steps.push_back("column mappings");
        return real.columnsController(mapper);
    };
    makers.fieldsController
        = [&](std::function<AppDataModelInterface *()> appData,
              std::function<ColumnMappings()> mappings, EntityFieldsValuesMapper &mapper) {
              steps.push_back("fields");
              // The getters are copied before being moved on. The copies capture the same data
              // model and controller pointers, so calling them later shows what the fields
              // controller itself would read.
              appDataGetter = appData;
              mappingsGetter = mappings;
              return real.fieldsController(std::move(appData), std::move(mappings), mapper);
          };
    makers.appBarModel = [&] {
        steps.push_back("app bar");
        return real.appBarModel();
    };

    auto settings = std::make_unique<SettingsController>();
    // The raw pointer is taken before ownership moves into the view, and serves afterwards only to
    // check identity.
    SettingsController *given = settings.get();
    QorOrvaneApp app(std::move(settings), std::move(makers));
    settle(app);

    // All eight steps happen inside the constructor. Settings are not among them because they
    // arrive ready made, nor is the language model, which is built on its first lookup.
    const std::vector<std::string> expected {"auth model", "application data", "push client",
        "mapper", "session start", "column mappings", "fields", "app bar"};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(app.appSettings(), given);
    EXPECT_EQ(mapperData, app.appData());
    EXPECT_EQ(mapperLanguage, u"en"_s);

    // Calling an empty std::function throws, so the test stops here if the fields maker never ran.
    ASSERT_TRUE(appDataGetter && mappingsGetter);
    EXPECT_EQ(appDataGetter(), app.appData());
    // The mappings are read at each call: a mapping added later is seen.
    const qsizetype before = app.columnsController()->columnMappings().size();
    EXPECT_EQ(mappingsGetter().size(), before);
    app.columnsController()->toggleOptionalMapping(u"note"_s, EntityTypes::transaction);
    // The controller's own list must have grown first, or the two checks after it would say
    // nothing about the getter. With 4 mappings before, the controller, the captured getter and
    // the fields controller must all report 5.
    ASSERT_EQ(app.columnsController()->columnMappings().size(), before + 1);
    EXPECT_EQ(mappingsGetter().size(), before + 1);
    EXPECT_EQ(app.fieldsController()->columnMappings().size(), before + 1);
}

TEST_F(AppStateTest, PublishesTheNineEntriesByTypeToTheWidgetsBelow)
{
    QorOrvaneApp app(std::make_unique<SettingsController>());
    settle(app);
    auto body = std::make_unique<QWidget>();
    // The child sits inside the body, which sits inside the view, so a lookup from it has to climb
    // two levels to reach the models.
    auto *child = new QWidget(body.get());
    app.setBody(std::move(body));

    EXPECT_EQ(Scope::find<SettingsController>(child), app.appSettings());
    EXPECT_EQ(Scope::find<AppSettingsModelInterface>(child),
        static_cast<AppSettingsModelInterface *>(app.appSettings()));
    EXPECT_EQ(Scope::find<AuthModel>(child), app.authModel());
    EXPECT_EQ(Scope::find<AppDataModelInterface>(child),
        static_cast<AppDataModelInterface *>(app.appData()));
    EXPECT_EQ(Scope::find<FirebaseClient>(child), app.client());
    EXPECT_EQ(Scope::find<FieldsController>(child), app.fieldsController());
    EXPECT_EQ(Scope::find<ColumnMappingsController>(child), app.columnsController());
    AppBarModelInterface *appBar = Scope::find<AppBarModelInterface>(child);
    EXPECT_EQ(appBar, app.appBarModel());
    // The entry is published under its interface, so only a dynamic cast shows which concrete
    // model was made.
    EXPECT_NE(dynamic_cast<OrvaneAppBarModel *>(appBar), nullptr);

    // The language model is the settings' one, made once by its entry.
    LanguageModel *language = Scope::find<LanguageModel>(child);
    ASSERT_NE(language, nullptr);
    // A factory run on every lookup would give a different pointer here.
    EXPECT_EQ(Scope::find<LanguageModel>(child), language);
    EXPECT_NE(dynamic_cast<LocalizedLanguageModel *>(language), nullptr);
    // The shared views look the translating model up under its own type: the same object.
    EXPECT_EQ(Scope::find<LocalizedLanguageModel>(child), language);
    // The expected text is the key without its dot and underscore, with the letter after each
    // capitalised: orvane, Files, Dropzone.
    EXPECT_EQ(language->translate(u"orvane.files_dropzone"_s), u"orvaneFilesDropzone"_s);
}

TEST_F(AppStateTest, EndsEveryModelOnceWithTheView)
{
    // Declared before the view, so they are still valid whenever it is destroyed.
    int disposals = 0;
    int deletions = 0;
    auto app
        = std::make_unique<QorOrvaneApp>(std::make_unique<CountedSettings>(&disposals, &deletions));
    settle(*app);
    auto body = std::make_unique<QWidget>();
    QPointer<QWidget> shown = body.get();
    app->setBody(std::move(body));

    // Looked up under both of its types before the view goes.
    ASSERT_EQ(Scope::find<AppSettingsModelInterface>(shown),
        static_cast<AppSettingsModelInterface *>(app->appSettings()));
    // This lookup also creates the language model; without it there would be none whose end could
    // be checked.
    QPointer<LanguageModel> language = Scope::find<LanguageModel>(shown);
    ASSERT_FALSE(language.isNull());
    // QPointer turns null when its object is destroyed, so the list can be read after the view is
    // gone. The settings appear once, though they are published under two types.
    const std::vector<QPointer<ChangeNotifier>> models {app->appSettings(), app->authModel(),
        app->appData(), language.data(), app->client(), app->fieldsController(),
        app->columnsController(), app->appBarModel()};
    for (const auto &model : models)
        ASSERT_FALSE(model.isNull());

    // Runs the view's destructor in full: the body goes first, then the scope with the published
    // models, then the mapper.
    app.reset();

    // Zero would mean the settings were never disposed; two would mean the alias had disposed the
    // same object again.
    EXPECT_EQ(disposals, 1);
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(shown.isNull());
    for (const auto &model : models)
        EXPECT_TRUE(model.isNull());
}

} // namespace
