/*
 * Exercises the shared building blocks of the pages on real widgets: width classes and the row
 * shares that follow from them, the scaling icon, the error message, the app bar and the page that
 * replaces a failed one. Tests resize, show or click a widget and compare what it reports; results
 * that settle later in the event loop are polled with eventually(). Tests that touch preferences
 * or the language model run on a fixture that redirects the process-wide storage directories to a
 * temporary folder. Where a widget needs a language or session model, the model is placed in the
 * scope of the root widget before that widget is created.
 */
#include "no_translations.h"

#include <qor_core/adaptive_containers.h>
#include <qor_core/app_icon_widget.h>
#include <qor_core/core_app_bar.h>
#include <qor_core/core_helpers.h>
#include <qor_core/custom_error.h>
#include <qor_core/error_message_view.h>

#include <qor_auth_client/authentication.h>
#include <qor_entities/json.h>
#include <qor_language/localized_language_model.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/await.h>
#include <qor_test_support/wait_until.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using testing_support::eventually;

// The preferences and the translators' file live in a folder of the test's own.
class CoreWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked first, because an invalid temporary folder would give both settings below an
        // unusable path.
        ASSERT_TRUE(_folder.isValid());
        QorSharedPreferences::setStorageDirectory(_folder.path());
        LocalizedLanguageModel::setApplicationSupportDirectory(_folder.path());
    }
    void TearDown() override
    {
        // These directories are static settings that outlive the test. They are reset while the
        // folder still exists, since the fixture and its member are destroyed after TearDown.
        QorSharedPreferences::setStorageDirectory({});
        LocalizedLanguageModel::setApplicationSupportDirectory({});
    }

    // Every test gets a new fixture object and so an empty folder, which is deleted together with
    // it; nothing stored by one test is seen by the next.
    QTemporaryDir _folder;
};

using core_test::noTranslations;

// A language model whose every text is the key in brackets, so translated text is told apart.
std::unique_ptr<LocalizedLanguageModel> bracketingLanguage()
{
    return std::make_unique<LocalizedLanguageModel>(
        &noTranslations,
        [](const QString &key, const TranslationParams &) { return u"[%1]"_s.arg(key); },
        [] { return QList<QLocale> {QLocale(QLocale::English, QLocale::UnitedStates)}; });
}

PageBuilder plainPage(const QString &name)
{
    // The name is captured by value because the navigator calls the builder later, when the
    // caller's string may be gone. The object name then tells which page was built.
    return [name](const QVariant &) {
        auto page = std::make_unique<QWidget>();
        page->setObjectName(name);
        return page;
    };
}

} // namespace

struct SizeCase
{
    int width;
    ScreenSize size;

    // googletest finds this function through its argument and prints the width in a failure
    // message in place of the raw bytes of the struct.
    friend void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.width << " px"; }
};

class ScreenSizes : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(ScreenSizes, FollowTheWindowWidthWithTheBoundsBelow)
{
    EXPECT_EQ(CoreHelpers::screenSizeForWidth(GetParam().width), GetParam().size);
    QWidget window;
    // The inner widget is never resized and keeps its small default size. From 501 pixels upwards,
    // a lookup that used its own width would therefore give the wrong class.
    auto *inner = new QWidget(&window);
    window.resize(GetParam().width, 300);
    EXPECT_EQ(CoreHelpers::getScreenSize(inner), GetParam().size) << "the window's width counts";
}

// The values sit on both sides of each bound, and the upper bound belongs to the smaller class:
// 500 is still small and 501 is normal, 1000 is normal and 1001 is large. Test names may hold just
// letters, digits and underscores, hence the width_ prefix.
INSTANTIATE_TEST_SUITE_P(Bounds, ScreenSizes,
    ::testing::Values(SizeCase {0, ScreenSize::small}, SizeCase {500, ScreenSize::small},
        SizeCase {501, ScreenSize::normal}, SizeCase {1000, ScreenSize::normal},
        SizeCase {1001, ScreenSize::large}, SizeCase {1500, ScreenSize::large},
        SizeCase {1501, ScreenSize::extraLarge}),
    [](const auto &info) { return "width_" + std::to_string(info.param.width); });

struct ShareCase
{
    int width;
    // Relative widths of the left gap, the child and the right gap. With {1, 6, 1} the child gets
    // six of eight parts.
    std::array<int, 3> shares;

    friend void PrintTo(const ShareCase &c, std::ostream *os) { *os << c.width << " px"; }
};

class AdaptiveRowShares : public ::testing::TestWithParam<ShareCase>
{
};

TEST_P(AdaptiveRowShares, GiveTheChildItsShareOfTheWindow)
{
    const ShareCase c = GetParam();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Without margins the row is as wide as the window, so the expected width can be worked out
    // from the window alone.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *child = new QWidget;
    // An expanding child takes all the width it is offered, which makes its own width a measure of
    // its share.
    child->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new AdaptiveRow(child);
    layout->addWidget(row);
    window.resize(c.width, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(row->shares(), c.shares);
    const int total = c.shares[0] + c.shares[1] + c.shares[2];
    // At 800 pixels the child should get 800 * 10 / 12 = 666, at 1200 it is 1200 * 6 / 8 = 900.
    // The tolerance of 2 absorbs the integer division and the rounding of the layout.
    EXPECT_NEAR(child->width(), c.width * c.shares[1] / total, 2);
}

// One width from each size class, so every set of shares is laid out once: 400 is small, 800
// normal, 1200 large and 1600 extra large.
INSTANTIATE_TEST_SUITE_P(Sizes, AdaptiveRowShares,
    ::testing::Values(ShareCase {400, {0, 1, 0}}, ShareCase {800, {1, 10, 1}},
        ShareCase {1200, {1, 6, 1}}, ShareCase {1600, {1, 2, 1}}),
    [](const auto &info) { return "width_" + std::to_string(info.param.width); });

TEST(AdaptiveContainers, FollowTheWindowAsItIsResizedAndFormsStandOnACard)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *fields = new QWidget;
    auto *form = new AdaptiveForm(fields);
    layout->addWidget(form);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(form->screenSize(), ScreenSize::small);
    EXPECT_NE(fields->parentWidget(), form) << "the form sits on a card";
    // The fields are moved into a card between them and the form, so the form is their grandparent
    // and not their parent.
    EXPECT_EQ(fields->parentWidget()->parentWidget(), form);

    // Jumps from the smallest class straight to the largest; the shares must follow without the
    // form being built again.
    window.resize(1600, 300);
    EXPECT_TRUE(eventually([&] { return form->screenSize() == ScreenSize::extraLarge; }));
    EXPECT_EQ(form->shares(), (std::array<int, 3> {1, 2, 1}));
}

// The card is as wide as its form: a form that asks for the width fills its share through the
// card, any other is centred at its own width.
TEST(AdaptiveContainers, AFormThatAsksForTheWidthFillsItsShareOnItsCard)
{
    for (const bool expands : {true, false}) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *fields = new QWidget;
        if (expands)
            fields->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        else
            fields->setFixedSize(100, 40);
        auto *form = new AdaptiveForm(fields);
        layout->addWidget(form);
        window.resize(1200, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QWidget *card = fields->parentWidget();
        // A width of 1200 is in the large class with shares {1, 6, 1}, which leaves 900 for the
        // card.
        const int share = 1200 * 6 / 8;
        if (expands) {
            EXPECT_NEAR(card->width(), share, 2);
        } else {
            // The fields are fixed at 100 pixels, so the bound leaves room for the card's own
            // padding while staying far below the share of 900.
            EXPECT_LT(card->width(), 200);
            // The side shares are equal, so the centre lies at half of 1200. The card's geometry
            // is relative to the form, which starts at 0 because the layout has no margins.
            EXPECT_NEAR(card->geometry().center().x(), 600, 2) << "centred in its share";
        }
    }
}

TEST(AppIconWidget, TakesTheWindowSizeTimesItsFactorAndShowsTheIcon)
{
    QWidget window;
    window.resize(800, 600);
    auto *icon = new AppIconWidget(0.25, &window);
    // The factor applies to each side separately: 800 * 0.25 = 200 and 600 * 0.25 = 150. The size
    // is already right before the window is shown.
    EXPECT_EQ(icon->size(), QSize(200, 150));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_FALSE(icon->image().isNull()) << "the bundled icon is readable";

    window.resize(400, 400);
    // The target size is worked out from the window at the moment of the call, 400 * 0.25 = 100 a
    // side, while the widget's actual size may follow later and is polled.
    EXPECT_EQ(icon->targetSize(), QSize(100, 100));
    EXPECT_TRUE(eventually([&] { return icon->size() == QSize(100, 100); }));
}

TEST_F(CoreWidgetsTest, AnErrorMessageReplacesTheGapTranslatedAndCapitalised)
{
    QWidget page;
    // The model must be in the scope before the view looks for it; without one the view falls back
    // to the bare key.
    auto *language = Scope::of(&page)->own(bracketingLanguage());
    ASSERT_NE(language, nullptr);
    auto *layout = new QVBoxLayout(&page);
    auto *view = new ErrorMessageView;
    layout->addWidget(view);
    layout->addStretch();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_FALSE(view->showsError());
    // With no error the view keeps a gap of 50 pixels, the height it must also return to once an
    // error is cleared.
    EXPECT_TRUE(eventually([&] { return view->height() == 50; }));

    view->setError(u"login.wrong_password"_s, u"login.try_again"_s);
    EXPECT_TRUE(view->showsError());
    EXPECT_EQ(view->shownError(), u"[login.wrong_password]"_s);
    EXPECT_EQ(view->shownDescription(), u"[login.try_again]"_s);
    // Read right after the change, because the fade needs the event loop to advance and cannot
    // have finished yet.
    EXPECT_TRUE(view->switcher()->isAnimating()) << "the message fades in";
    EXPECT_TRUE(eventually([&] { return !view->switcher()->isAnimating(); }));

    // Empty texts mean no error. The shown text is empty at once, but the height is polled because
    // it takes until later to shrink back to the gap.
    view->setError({}, {});
    EXPECT_EQ(view->shownError(), QString());
    EXPECT_TRUE(eventually([&] { return view->height() == 50; }));
}

TEST_F(CoreWidgetsTest, WithoutALanguageModelTheKeyIsShown)
{
    // The view has no parent and so no scope with a language model. Texts given to the constructor
    // must come out unchanged, just as they went in.
    ErrorMessageView view(u"Server unreachable"_s, u"check the address"_s);
    EXPECT_EQ(view.shownError(), u"Server unreachable"_s);
    EXPECT_EQ(view.shownDescription(), u"check the address"_s);
}

TEST_F(CoreWidgetsTest, TheSignedOutAppBarLeadsHomeAlone)
{
    QWidget root;
    auto *session = Scope::of(&root)->own(std::make_unique<AuthModel>());
    // The preferences folder is new and holds no token, so the session comes up signed out.
    testing_support::await(session->initSettings());
    RouteTable routes;
    routes.routes = {{u"/"_s, plainPage(u"root"_s)}, {u"/a"_s, plainPage(u"a"_s)},
        {u"/b"_s, [](const QVariant &) {
             auto page = std::make_unique<QWidget>();
             auto *layout = new QVBoxLayout(page.get());
             layout->addWidget(new CoreAppBar(u"Settings"_s));
             layout->addStretch();
             return page;
         }}};
    auto *navigator = new Navigator(routes, &root);
    auto *layout = new QVBoxLayout(&root);
    layout->addWidget(navigator);
    navigator->pushNamed(u"/"_s);
    navigator->pushNamed(u"/a"_s);
    navigator->pushNamed(u"/b"_s);
    root.resize(600, 400);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    // Confirms three stacked pages before the click, so that the single page left afterwards shows
    // that the button dropped /a as well as /b.
    ASSERT_EQ(navigator->pageNames(), (QStringList {u"/"_s, u"/a"_s, u"/b"_s}));

    auto *bar = navigator->currentPage()->findChild<CoreAppBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->leadingIconName(), u"home"_s);
    QTest::mouseClick(bar->leadingButton(), Qt::LeftButton);
    EXPECT_EQ(navigator->pageNames(), QStringList {u"/"_s});
    EXPECT_EQ(navigator->currentPage()->objectName(), u"root"_s);
}

TEST_F(CoreWidgetsTest, TheSignedInAppBarSignsOutAndThenLeadsHome)
{
    {
        // The address and the token are stored before the session reads its settings, as that is
        // how it comes up signed in.
        QorSharedPreferences prefs;
        // Nothing listens there: the server part of the sign-out fails at once.
        prefs.saveBaseEnv(u"http://127.0.0.1:9"_s, QString(), QorServers::localhost);
        prefs.saveAuthToken(u"t-1"_s);
    }
    QWidget root;
    auto *session = Scope::of(&root)->own(std::make_unique<AuthModel>());
    testing_support::await(session->initSettings());
    ASSERT_EQ(session->sessionToken(), u"t-1"_s);
    auto *layout = new QVBoxLayout(&root);
    auto *bar = new CoreAppBar(u"Home"_s);
    layout->addWidget(bar);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    EXPECT_EQ(bar->leadingIconName(), u"logout"_s);

    QTest::mouseClick(bar->leadingButton(), Qt::LeftButton);
    // The sign-out runs on after the click, so the icon is polled. It turns to home although the
    // server cannot be reached, and both the session and the stored token must be empty by then.
    EXPECT_TRUE(eventually([&] { return bar->leadingIconName() == u"home"_s; }));
    EXPECT_EQ(session->sessionToken(), QString());
    EXPECT_EQ(QorSharedPreferences().authToken(), QString());
}

TEST(CustomError, StandsInForAPageThatFailsToBuild)
{
    RouteTable routes;
    routes.routes = {{u"/"_s, plainPage(u"root"_s)},
        {u"/broken"_s, [](const QVariant &) -> std::unique_ptr<QWidget> {
             throw std::runtime_error("the page's model is missing");
         }}};
    Navigator navigator(routes);
    // Set before the broken route is pushed, so the factory is in place when the builder throws.
    navigator.setErrorViewFactory(customErrorViewFactory());
    navigator.pushNamed(u"/"_s);
    navigator.pushNamed(u"/broken"_s);
    QWidget *page = navigator.currentPage();
    ASSERT_NE(page, nullptr);
    // The navigator may return the error view itself or a page that contains it; the test accepts
    // both.
    auto *error = qobject_cast<CustomError *>(page);
    if (!error)
        error = page->findChild<CustomError *>();
    ASSERT_NE(error, nullptr);
    QStringList texts;
    for (const QLabel *label : error->findChildren<QLabel *>())
        texts.append(label->text());
    // Comparing the whole list fixes the number and order of the labels too, so the text of the
    // exception must not appear in any of them.
    EXPECT_EQ(texts,
        (QStringList {u"Oops! Something went wrong!"_s,
            u"We encountered an error and we've notified our engineering team about it. Sorry "
            u"for the inconvenience caused."_s}));
}
