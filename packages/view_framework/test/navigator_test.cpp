/*
 * Drives a Navigator through its stack of pages and checks the page names, the page on top and the
 * results handed back. Each test fills a RouteTable with builders, and where needed a generator, a
 * not-found route and guards, moves it into the navigator, then pushes and pops. Flags, counters
 * and open questions stay in the test and are captured by reference, so a test can change a
 * guard's answer after the table has moved; they must outlive the navigator. Removed pages are
 * deleted later, so checks on their deletion call deleteLaterNow() first.
 */
#include <view_framework/leave_guard.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <qor_test_support/param_names.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

PageBuilder named(const QString &objectName)
{
    // The builder ignores its arguments and marks the page with an object name, by which shown()
    // tells pages apart.
    return [objectName](const QVariant &) {
        auto page = std::make_unique<QWidget>();
        page->setObjectName(objectName);
        return page;
    };
}

QString shown(const Navigator &navigator)
{
    // With no page on the stack this gives an empty string instead of reading through null.
    return navigator.currentPage() ? navigator.currentPage()->objectName() : QString();
}

void deleteLaterNow()
{
    // Most tests run no event loop, so a page given to deleteLater() would live on until this
    // sends the deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class PageModel : public ChangeNotifier
{
public:
    explicit PageModel(int *disposed)
        : _disposed(disposed)
    { }
    void dispose() override
    {
        // The count goes through a pointer into the test because the model itself is gone by the
        // time the test looks.
        ++*_disposed;
        ChangeNotifier::dispose();
    }

private:
    int *_disposed;
};

} // namespace

struct ResolveCase
{
    const char *route;
    const char *page;
};

class NavigatorResolves : public ::testing::TestWithParam<ResolveCase>
{
};

TEST_P(NavigatorResolves, MapThenGeneratorThenNotFound)
{
    RouteTable table;
    table.routes[u"home"_s] = named(u"home from map"_s);
    table.generator = [](const QString &name) -> Route {
        // The generator answers "home" too, so the first case proves that the map is asked before
        // it. An empty Route means the name is unknown and passes it on to notFound.
        if (name == u"home"_s || name.startsWith(u"item/"_s))
            return {named(u"generated "_s + name), {}};
        return {};
    };
    table.notFound = {named(u"not found"_s), {}};
    Navigator navigator(std::move(table));
    navigator.pushNamed(QString::fromUtf8(GetParam().route));
    EXPECT_EQ(shown(navigator), QString::fromUtf8(GetParam().page));
    // The name stays the one asked for, even when the not-found page is shown.
    EXPECT_EQ(navigator.currentName(), QString::fromUtf8(GetParam().route));
}

INSTANTIATE_TEST_SUITE_P(Routes, NavigatorResolves,
    ::testing::Values(ResolveCase {"home", "home from map"},
        ResolveCase {"item/4", "generated item/4"}, ResolveCase {"elsewhere", "not found"}),
    qor_test::NameBy<&ResolveCase::route>());

TEST(Navigator, WithoutNotFoundAnUnknownRouteShowsTheErrorView)
{
    Navigator navigator(RouteTable {});
    navigator.pushNamed(u"nowhere"_s);
    // The built-in error view is a QLabel whose text includes the route's name.
    auto *label = qobject_cast<QLabel *>(navigator.currentPage());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(u"nowhere"_s));
}

TEST(Navigator, PushAndPopHandBackTheResult)
{
    RouteTable table;
    table.routes[u"list"_s] = named(u"list"_s);
    table.routes[u"detail"_s] = [](const QVariant &arguments) {
        auto page = std::make_unique<QWidget>();
        page->setObjectName(u"detail "_s + arguments.toString());
        return page;
    };
    Navigator navigator(std::move(table));
    navigator.pushNamed(u"list"_s);
    // The first page cannot be popped, so a pop with only one page returns false.
    EXPECT_FALSE(navigator.canPop());
    EXPECT_FALSE(navigator.pop());

    // The optional tells a callback that never ran from one that ran with an invalid QVariant.
    std::optional<QVariant> namedResult;
    navigator.pushNamed(u"detail"_s, 3, [&](const QVariant &r) { namedResult = r; });
    EXPECT_EQ(shown(navigator), u"detail 3"_s);

    std::optional<QVariant> unnamedResult;
    auto dialog = std::make_unique<QWidget>();
    // Taken before the move, which leaves the unique_ptr empty.
    QPointer<QWidget> dialogPage = dialog.get();
    navigator.push(std::move(dialog), [&](const QVariant &r) { unnamedResult = r; });
    // A page pushed as a widget has no route name.
    EXPECT_EQ(navigator.currentName(), QString());
    // The test attached no scope itself, so the push must have done it.
    EXPECT_NE(Scope::attached(dialogPage), nullptr);

    EXPECT_TRUE(navigator.pop(42));
    EXPECT_EQ(unnamedResult, QVariant(42));
    EXPECT_EQ(navigator.currentName(), u"detail"_s);
    // The popped page is hidden at once but stays alive until the deferred deletion is sent.
    EXPECT_FALSE(dialogPage->isVisible());
    deleteLaterNow();
    EXPECT_FALSE(dialogPage);

    EXPECT_TRUE(navigator.pop());
    ASSERT_TRUE(namedResult);
    // A pop without a value still calls back, with an invalid QVariant.
    EXPECT_FALSE(namedResult->isValid());
    EXPECT_EQ(navigator.pageNames(), QStringList {u"list"_s});
}

TEST(Navigator, RemovedPagesAreDeletedWithTheirScopes)
{
    int disposed = 0;
    RouteTable table;
    for (const QString &name : {u"a"_s, u"b"_s, u"c"_s, u"d"_s}) {
        table.routes[name] = [&disposed, name](const QVariant &) {
            auto page = std::make_unique<QWidget>();
            page->setObjectName(name);
            // The page's scope owns the model, so deleting the page disposes of it, and disposed
            // counts pages really gone.
            Scope::of(page.get())->own(std::make_unique<PageModel>(&disposed));
            return page;
        };
    }
    Navigator navigator(std::move(table));
    navigator.pushNamed(u"a"_s);
    navigator.pushNamed(u"b"_s);
    // A call without a result adds 1 and one with a result adds 10, so a total of 1 means exactly
    // one call, without a result.
    int removedResults = 0;
    navigator.pushNamed(
        u"c"_s, {}, [&](const QVariant &r) { removedResults += r.isValid() ? 10 : 1; });
    // b lies under c, so it is looked up by name through the parent that the pages share.
    QPointer<QWidget> b = navigator.currentPage()->parentWidget()->findChild<QWidget *>(u"b"_s);
    ASSERT_TRUE(b);

    // The predicate names the page at which the removal stops. a stays, while b and c go, which
    // gives the 2 disposals below.
    navigator.pushNamedAndRemoveUntil(u"d"_s, [](const QString &name) { return name == u"a"_s; });
    EXPECT_EQ(navigator.pageNames(), (QStringList {u"a"_s, u"d"_s}));
    EXPECT_EQ(removedResults, 1);
    deleteLaterNow();
    EXPECT_FALSE(b);
    EXPECT_EQ(disposed, 2);

    navigator.pushNamedAndRemoveAll(u"b"_s);
    EXPECT_EQ(navigator.pageNames(), QStringList {u"b"_s});
    EXPECT_EQ(shown(navigator), u"b"_s);
    deleteLaterNow();
    // a and d are removed as well: 2 + 2 = 4.
    EXPECT_EQ(disposed, 4);
}

TEST(Navigator, PagesFindWhatTheNavigatorsParentsPublish)
{
    QWidget window;
    int value = 5;
    Scope::of(&window)->publish(&value);
    RouteTable table;
    table.routes[u"home"_s] = named(u"home"_s);
    auto *navigator = new Navigator(std::move(table), &window);
    // Scope::find() climbs from the widget through its parents, so the page has to hang below the
    // navigator and the navigator below the window. The pointer found is the very one published.
    navigator->pushNamed(u"home"_s);
    auto *inside = new QWidget(navigator->currentPage());
    EXPECT_EQ(Scope::find<int>(inside), &value);
}

TEST(Navigator, OnlyTheTopPagesGuardRedirectsAndNeverToTheTopRoute)
{
    bool signedIn = false;
    int loginGuardRuns = 0;
    RouteTable table;
    table.routes[u"home"_s] = named(u"home"_s);
    table.routes[u"login"_s] = named(u"login"_s);
    // A guard returns the route to go to, or nullopt to let the page stay.
    table.guards[u"home"_s] = [&]() -> std::optional<QString> {
        if (signedIn)
            return std::nullopt;
        return u"login"_s;
    };
    table.guards[u"login"_s] = [&]() -> std::optional<QString> {
        ++loginGuardRuns;
        return u"login"_s;
    };
    Navigator navigator(std::move(table));
    navigator.pushNamed(u"home"_s);
    EXPECT_EQ(navigator.pageNames(), (QStringList {u"home"_s, u"login"_s}));
    // At least one run shows that login's guard was asked; how often is left open.
    EXPECT_GE(loginGuardRuns, 1);

    // Home's guard still says "login", but home is not on top; login's own guard points at
    // itself and does nothing.
    navigator.checkGuard();
    EXPECT_EQ(navigator.pageNames(), (QStringList {u"home"_s, u"login"_s}));

    // The guard reads this flag by reference, so when the pop uncovers home, home may now stay
    // without login coming back.
    signedIn = true;
    navigator.pop();
    EXPECT_EQ(navigator.pageNames(), QStringList {u"home"_s});
}

struct GuardCase
{
    const char *pushed;
    // The pages once the guards have acted, bottom first.
    QStringList pages;
};

class NavigatorGuards : public ::testing::TestWithParam<GuardCase>
{
};

// Names nobody listed get their page from the generator or the not-found route, and with it
// their guard; a guard held by name wins over the route's own.
TEST_P(NavigatorGuards, GeneratedAndNotFoundPagesCarryTheirRoutesGuard)
{
    const auto toLogin = [] { return std::optional<QString>(u"login"_s); };
    RouteTable table;
    table.routes[u"login"_s] = named(u"login"_s);
    table.generator = [toLogin](const QString &name) -> Route {
        // Both routes come without a guard of their own. "named" gets its guard from table.guards,
        // "open" gets none.
        if (name == u"open"_s || name == u"named"_s)
            return {named(name), {}};
        if (name.startsWith(u"item/"_s))
            return {named(name), toLogin};
        return {};
    };
    table.notFound = {named(u"not found"_s), toLogin};
    table.guards[u"named"_s] = toLogin;
    // The generator gives "item/free" the toLogin guard, but this one, held by name, allows the
    // page and wins.
    table.guards[u"item/free"_s] = [] { return std::optional<QString>(); };
    Navigator navigator(std::move(table));
    navigator.pushNamed(QString::fromUtf8(GetParam().pushed));
    EXPECT_EQ(navigator.pageNames(), GetParam().pages);

    // The replacing push applies the same guard.
    navigator.pushNamedAndRemoveAll(QString::fromUtf8(GetParam().pushed));
    // The same list is right again: the push clears the stack down to the new page, and the guard
    // then puts login on top of it.
    EXPECT_EQ(navigator.pageNames(), GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(Routes, NavigatorGuards,
    ::testing::Values(GuardCase {"open", {u"open"_s}},
        GuardCase {"item/4", {u"item/4"_s, u"login"_s}}, GuardCase {"item/free", {u"item/free"_s}},
        GuardCase {"named", {u"named"_s, u"login"_s}},
        GuardCase {"elsewhere", {u"elsewhere"_s, u"login"_s}}),
    qor_test::NameBy<&GuardCase::pushed>());

TEST(Navigator, AThrowingGeneratorShowsTheErrorViewUnderTheNamesGuard)
{
    RouteTable table;
    table.routes[u"login"_s] = named(u"login"_s);
    // Throwing is not the same as returning an empty Route: the error view appears and the
    // not-found page does not.
    table.generator = [](const QString &) -> Route { throw std::runtime_error("no generator"); };
    table.notFound = {named(u"not found"_s), {}};
    bool signedIn = false;
    // No builder exists for "broken", yet the guard held under its name still applies to the error
    // view.
    table.guards[u"broken"_s]
        = [&signedIn] { return signedIn ? std::nullopt : std::optional<QString>(u"login"_s); };
    Navigator navigator(std::move(table));
    navigator.pushNamed(u"broken"_s);
    EXPECT_EQ(navigator.pageNames(), (QStringList {u"broken"_s, u"login"_s}));
    signedIn = true;
    // Popping login uncovers the error view, whose label carries the exception's text.
    navigator.pop();
    auto *label = qobject_cast<QLabel *>(navigator.currentPage());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(u"no generator"_s));
}

TEST(Navigator, GuardsSendingToEachOtherStop)
{
    RouteTable table;
    table.routes[u"a"_s] = named(u"a"_s);
    table.routes[u"b"_s] = named(u"b"_s);
    table.guards[u"a"_s] = [] { return std::optional<QString>(u"b"_s); };
    table.guards[u"b"_s] = [] { return std::optional<QString>(u"a"_s); };
    Navigator navigator(std::move(table));
    navigator.pushNamed(u"a"_s);
    // a and b redirect to each other without end, so the navigator itself has to stop. The test
    // bounds the stack and leaves the exact depth open.
    EXPECT_LE(navigator.pageCount(), 20);
}

TEST(Navigator, ThrowingBuilderShowsTheErrorView)
{
    RouteTable table;
    table.routes[u"home"_s] = named(u"home"_s);
    table.routes[u"broken"_s] = [](const QVariant &) -> std::unique_ptr<QWidget> {
        throw std::runtime_error("the model is missing");
    };
    Navigator navigator(std::move(table));
    navigator.pushNamed(u"home"_s);
    navigator.pushNamed(u"broken"_s);
    // A page whose builder threw takes its place on the stack under its own name, and can be
    // popped like any other.
    EXPECT_EQ(navigator.currentName(), u"broken"_s);
    auto *label = qobject_cast<QLabel *>(navigator.currentPage());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(u"the model is missing"_s));
    EXPECT_TRUE(navigator.pop());
    EXPECT_EQ(shown(navigator), u"home"_s);

    QString seen;
    navigator.setErrorViewFactory([&seen](const QString &message) {
        seen = message;
        // named() returns a builder, which is called at once to get the page.
        return named(u"custom error"_s)(QVariant());
    });
    navigator.pushNamed(u"broken"_s);
    EXPECT_EQ(shown(navigator), u"custom error"_s);
    EXPECT_TRUE(seen.contains(u"the model is missing"_s));

    // When the custom factory throws as well, the navigator falls back to its QLabel.
    navigator.setErrorViewFactory([](const QString &) -> std::unique_ptr<QWidget> {
        throw std::runtime_error("the error view is broken too");
    });
    navigator.pushNamed(u"broken"_s);
    EXPECT_NE(qobject_cast<QLabel *>(navigator.currentPage()), nullptr);
}

TEST(Navigator, TheBackGesturePopsToTheFirstPageAndNoFurther)
{
    RouteTable table;
    table.routes[u"home"_s] = named(u"home"_s);
    table.routes[u"settings"_s] = [](const QVariant &) {
        auto page = std::make_unique<QWidget>();
        page->setObjectName(u"settings"_s);
        // A child that takes every mouse button, as list views do, must not swallow the
        // back button.
        auto *list = new QListView(page.get());
        list->setObjectName(u"list"_s);
        list->resize(100, 100);
        return page;
    };
    Navigator navigator(std::move(table));
    navigator.resize(200, 200);
    navigator.show();
    navigator.activateWindow();
    // Key sequences reach shortcuts only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));

    auto pressBack = [&navigator] {
        QWidget *page = navigator.currentPage();
        auto *list = page->findChild<QListView *>();
        // A scroll area gets its mouse events on the viewport, so the press goes there. Home has
        // no list and takes the press itself.
        QWidget *target = list ? list->viewport() : page;
        QTest::mousePress(target, Qt::BackButton, {}, QPoint(10, 10));
        QTest::mouseRelease(target, Qt::BackButton, {}, QPoint(10, 10));
    };
    auto keyBack = [&navigator] {
        const QKeySequence back(QKeySequence::Back);
        // The keys for Back come from the platform. ASSERT returns from the lambda only, which
        // therefore has to return void.
        ASSERT_FALSE(back.isEmpty());
        QTest::keySequence(&navigator, back);
    };

    // Each gesture starts from a fresh stack of two pages: the first use pops settings, the second
    // finds only home and must leave it.
    for (const auto &gesture : {std::function<void()>(keyBack), std::function<void()>(pressBack)}) {
        navigator.pushNamedAndRemoveAll(u"home"_s);
        navigator.pushNamed(u"settings"_s);
        ASSERT_EQ(navigator.pageNames(), QStringList({u"home"_s, u"settings"_s}));
        gesture();
        EXPECT_EQ(navigator.pageNames(), QStringList {u"home"_s});
        gesture();
        EXPECT_EQ(navigator.pageNames(), QStringList {u"home"_s});
        EXPECT_EQ(shown(navigator), u"home"_s);
    }
}

// A page that holds work a removal would drop is asked first, whichever way the navigator would
// remove it: a pop, the back gesture, or a push that removes the pages below. It may answer
// later (after asking its user); until then the page stays, and another removal is turned down.
TEST(Navigator, APageIsAskedBeforeAnyWayRemovesItAndMayAnswerLater)
{
    RouteTable table;
    table.routes[u"home"_s] = named(u"home"_s);
    table.routes[u"mapping"_s] = named(u"mapping"_s);
    // The guard stores its callback here instead of answering, so the test decides when each
    // question is answered.
    std::vector<LeaveGuard::Decide> questions;
    table.routes[u"work"_s] = [&questions](const QVariant &) {
        auto page = std::make_unique<QWidget>();
        page->setObjectName(u"work"_s);
        // The guard sits on a child of the page, so the navigator has to find guards deeper inside
        // a page too.
        auto *inner = new QWidget(page.get());
        new LeaveGuard(inner,
            [&questions](LeaveGuard::Decide decide) { questions.push_back(std::move(decide)); });
        return page;
    };
    Navigator navigator(std::move(table));
    const auto answer = [&questions](bool mayLeave) {
        // Exactly one open question also proves that the removals turned down meanwhile did not
        // ask again.
        ASSERT_EQ(questions.size(), 1U);
        LeaveGuard::Decide decide = std::move(questions.front());
        // Cleared before the answer is given, because deciding runs the navigator, which could put
        // a new question into the list.
        questions.clear();
        decide(mayLeave);
    };

    // A pop waits for the answer, and no second removal slips under the open question.
    navigator.pushNamed(u"home"_s);
    std::optional<QVariant> result;
    navigator.pushNamed(u"work"_s, {}, [&](const QVariant &r) { result = r; });
    // False means that the page has not left yet, not that it never will.
    EXPECT_FALSE(navigator.pop(7));
    EXPECT_EQ(navigator.pageNames(), QStringList({u"home"_s, u"work"_s}));
    EXPECT_FALSE(navigator.pop());
    // back() reports the gesture as handled although the page stays, unlike pop().
    EXPECT_TRUE(navigator.back()) << "the back was not taken while its question is open";
    navigator.pushNamedAndRemoveAll(u"mapping"_s);
    EXPECT_EQ(navigator.pageNames(), QStringList({u"home"_s, u"work"_s}));
    answer(false);
    EXPECT_EQ(navigator.pageNames(), QStringList({u"home"_s, u"work"_s}));
    // After a no, the result callback has not run.
    EXPECT_FALSE(result);
    EXPECT_FALSE(navigator.pop());
    answer(true);
    EXPECT_EQ(navigator.pageNames(), QStringList {u"home"_s});
    // The second pop carried no value, and the 7 of the refused one is not kept.
    EXPECT_EQ(result, QVariant());

    // The back gesture asks the same.
    navigator.pushNamed(u"work"_s);
    EXPECT_TRUE(navigator.back());
    answer(false);
    EXPECT_EQ(navigator.currentName(), u"work"_s);
    EXPECT_TRUE(navigator.back());
    answer(true);
    EXPECT_EQ(navigator.pageNames(), QStringList {u"home"_s});

    // A push that removes the page from under another one: nothing is built nor removed before
    // the answer, and a no keeps every page.
    navigator.pushNamed(u"work"_s);
    navigator.pushNamed(u"mapping"_s);
    const auto keepHome = [](const QString &name) { return name == u"home"_s; };
    // The top page has no guard, but work below it does, and that alone holds up the whole push.
    navigator.pushNamedAndRemoveUntil(u"mapping"_s, keepHome);
    EXPECT_EQ(navigator.pageNames(), QStringList({u"home"_s, u"work"_s, u"mapping"_s}));
    answer(false);
    EXPECT_EQ(navigator.pageNames(), QStringList({u"home"_s, u"work"_s, u"mapping"_s}));
    navigator.pushNamedAndRemoveUntil(u"mapping"_s, keepHome);
    answer(true);
    // The yes removes work and the old mapping, then puts the new mapping on home.
    EXPECT_EQ(navigator.pageNames(), QStringList({u"home"_s, u"mapping"_s}));

    // A removal the stack outgrew while it was asked about is not carried out on other pages.
    navigator.pushNamed(u"work"_s);
    EXPECT_FALSE(navigator.pop());
    // Home now lies on top of the page that was asked, so carrying out the pop after the yes would
    // take the wrong page.
    navigator.pushNamed(u"home"_s);
    answer(true);
    EXPECT_EQ(navigator.pageNames(), QStringList({u"home"_s, u"mapping"_s, u"work"_s, u"home"_s}));

    // An answer given at once removes at once; a page without guards is never asked.
    navigator.pushNamedAndRemoveAll(u"home"_s);
    // Four pages are to be removed, yet just one question is open, from the single page that has a
    // guard.
    answer(true);
    EXPECT_EQ(navigator.pageNames(), QStringList {u"home"_s});
    navigator.pushNamed(u"mapping"_s);
    EXPECT_TRUE(navigator.pop());
    EXPECT_TRUE(questions.empty());
    navigator.pushNamed(u"work"_s);
    auto *page = navigator.currentPage();
    // This second guard says yes within the call, but the one on the inner widget is still
    // undecided. The pop therefore returns false, and the page leaves with the last yes.
    new LeaveGuard(page, [](const LeaveGuard::Decide &decide) { decide(true); });
    EXPECT_FALSE(navigator.pop());
    answer(true);
    EXPECT_EQ(navigator.pageNames(), QStringList {u"home"_s});
}
