// The application's routes: the three pages and what each shows for now.
#include <routes/placeholder_page.h>
#include <routes/routes.h>

#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

TEST(OrvaneRoutes, HoldsTheThreePagesEachNamingItsScreen)
{
    const auto &routes = orvane::Routes::routes();
    EXPECT_EQ(&routes, &orvane::Routes::routes());

    const std::map<QString, QString> expected {{u"/home"_s, u"Imported files"_s},
        {u"/settings"_s, u"Column mappings"_s}, {u"/ingested_data"_s, u"Ingested data"_s}};
    ASSERT_EQ(routes.size(), expected.size());
    for (const auto &[name, title] : expected) {
        SCOPED_TRACE(name.toStdString());
        const auto found = routes.find(name);
        ASSERT_NE(found, routes.end());
        ASSERT_TRUE(found->second);
        std::unique_ptr<QWidget> page = found->second(QVariant());
        auto *placeholder = qobject_cast<orvane::PlaceholderPage *>(page.get());
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->title(), title);
    }
}

} // namespace
