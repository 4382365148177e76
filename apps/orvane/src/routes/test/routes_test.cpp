// The application's routes: the three pages, what each shows for now, and the session guard
// they stand behind.
#include <routes/placeholder_page.h>
#include <routes/routes.h>

#include <qor_core/page_guards.h>

#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

const std::map<QString, QString> expectedTitles {{u"/home"_s, u"Imported files"_s},
    {u"/settings"_s, u"Column mappings"_s}, {u"/ingested_data"_s, u"Ingested data"_s}};

// The placeholder a guarded page shows, or nullptr when the page is not guarded so.
orvane::PlaceholderPage *guardedPlaceholder(QWidget *page)
{
    auto *authorized = qobject_cast<AuthorizedPage *>(page);
    return authorized ? qobject_cast<orvane::PlaceholderPage *>(authorized->page()) : nullptr;
}

TEST(OrvaneRoutes, HoldsTheThreePagesEachGuardedAndNamingItsScreen)
{
    const auto &routes = orvane::Routes::routes();
    EXPECT_EQ(&routes, &orvane::Routes::routes());

    ASSERT_EQ(routes.size(), expectedTitles.size());
    for (const auto &[name, title] : expectedTitles) {
        SCOPED_TRACE(name.toStdString());
        const auto found = routes.find(name);
        ASSERT_NE(found, routes.end());
        ASSERT_TRUE(found->second);
        std::unique_ptr<QWidget> page = found->second(QVariant());
        orvane::PlaceholderPage *placeholder = guardedPlaceholder(page.get());
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->title(), title);
    }
}

TEST(OrvaneRoutes, MergeIntoATableWithTheSessionGuardAndKeepItsOtherRoutes)
{
    RouteTable table;
    table.routes[u"/"_s] = [](const QVariant &) { return std::make_unique<QWidget>(); };
    orvane::Routes::addTo(table, [] { return nullptr; });

    EXPECT_EQ(table.routes.size(), expectedTitles.size() + 1);
    EXPECT_TRUE(table.routes.contains(u"/"_s));
    EXPECT_FALSE(table.guards.contains(u"/"_s));
    for (const auto &[name, title] : expectedTitles) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(table.routes.contains(name));
        std::unique_ptr<QWidget> page = table.routes.at(name)(QVariant());
        orvane::PlaceholderPage *placeholder = guardedPlaceholder(page.get());
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->title(), title);
        ASSERT_TRUE(table.guards.contains(name));
        // No start-up model to ask yet: the guard lets the page stay.
        EXPECT_EQ(table.guards.at(name)(), std::nullopt);
    }
}

} // namespace
