/*
 * Keeps one private table of page builders and offers it in two guarded forms. routes() returns a
 * map of builders already wrapped by authorizedPage(), while addTo() passes the bare builders to
 * addAuthorizedRoute() together with the start-up model lookup.
 */
#include "routes/routes.h"

#include <imported_files/files_list_view.h>
#include <reader/views/ingested_data_list_view.h>
#include <settings_screen/settings_view.h>

#include <memory>

namespace orvane {

namespace {

// The route argument is ignored, so Page must be default-constructible.
template<typename Page>
PageBuilder page()
{
    return [](const QVariant &) -> std::unique_ptr<QWidget> { return std::make_unique<Page>(); };
}

// The pages themselves, before the session guard wraps them.
const std::map<QString, PageBuilder> &pages()
{
    static const std::map<QString, PageBuilder> table {
        {Routes::home, page<FilesListView>()},
        {Routes::settings, page<SettingsView>()},
        {Routes::ingestedData, page<IngestedDataListView>()},
    };
    return table;
}

} // namespace

const std::map<QString, PageBuilder> &Routes::routes()
{
    // The lambda runs once, even when two threads make the first call together.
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
