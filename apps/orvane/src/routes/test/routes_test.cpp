// The application's routes: the three screens and the session guard they stand behind.
#include <routes/routes.h>

#include <qor_core/page_guards.h>

#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// Each route's screen, by its class name.
const std::map<QString, QString> expectedScreens {{u"/home"_s, u"FilesListView"_s},
    {u"/settings"_s, u"SettingsView"_s},
    {u"/ingested_data"_s, u"IngestedDataListView"_s}};

// The class of the screen a guarded page shows, or the empty text when the page is not guarded so.
QString guardedScreen(QWidget *page)
{
    auto *authorized = qobject_cast<AuthorizedPage *>(page);
    return authorized && authorized->page()
        ? QString::fromLatin1(authorized->page()->metaObject()->className())
        : QString();
}

TEST(OrvaneRoutes, HoldsTheThreeScreensEachGuarded)
{
    const auto &routes = orvane::Routes::routes();
    EXPECT_EQ(&routes, &orvane::Routes::routes());

    ASSERT_EQ(routes.size(), expectedScreens.size());
    for (const auto &[name, screen] : expectedScreens) {
        SCOPED_TRACE(name.toStdString());
        const auto found = routes.find(name);
        ASSERT_NE(found, routes.end());
        ASSERT_TRUE(found->second);
        std::unique_ptr<QWidget> page = found->second(QVariant());
        EXPECT_EQ(guardedScreen(page.get()), screen);
    }
}

TEST(OrvaneRoutes, MergeIntoATableWithTheSessionGuardAndKeepItsOtherRoutes)
{
    RouteTable table;
    table.routes[u"/"_s] = [](const QVariant &) { return std::make_unique<QWidget>(); };
    orvane::Routes::addTo(table, [] { return nullptr; });

    EXPECT_EQ(table.routes.size(), expectedScreens.size() + 1);
    EXPECT_TRUE(table.routes.contains(u"/"_s));
    EXPECT_FALSE(table.guards.contains(u"/"_s));
    for (const auto &[name, screen] : expectedScreens) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(table.routes.contains(name));
        std::unique_ptr<QWidget> page = table.routes.at(name)(QVariant());
        EXPECT_EQ(guardedScreen(page.get()), screen);
        ASSERT_TRUE(table.guards.contains(name));
        // No start-up model to ask yet: the guard lets the page stay.
        EXPECT_EQ(table.guards.at(name)(), std::nullopt);
    }
}

} // namespace
