#include "routes/routes.h"

#include "routes/placeholder_page.h"

#include <memory>

namespace orvane {

namespace {

PageBuilder placeholder(const QString &title)
{
    return [title](const QVariant &) -> std::unique_ptr<QWidget> {
        return std::make_unique<PlaceholderPage>(title);
    };
}

// The pages themselves, before the session guard wraps them.
const std::map<QString, PageBuilder> &pages()
{
    static const std::map<QString, PageBuilder> table {
        {Routes::home, placeholder(QStringLiteral("Imported files"))},
        {Routes::settings, placeholder(QStringLiteral("Column mappings"))},
        {Routes::ingestedData, placeholder(QStringLiteral("Ingested data"))},
    };
    return table;
}

} // namespace

const std::map<QString, PageBuilder> &Routes::routes()
{
    static const std::map<QString, PageBuilder> table = [] {
        std::map<QString, PageBuilder> guarded;
        for (const auto &[name, page] : pages())
            guarded.emplace(name, authorizedPage(page));
        return guarded;
    }();
    return table;
}

void Routes::addTo(RouteTable &table, const CoreModelLookup &coreModel)
{
    for (const auto &[name, page] : pages())
        addAuthorizedRoute(table, name, page, coreModel);
}

} // namespace orvane
