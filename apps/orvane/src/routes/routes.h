#pragma once

#include <qor_core/page_guards.h>
#include <view_framework/navigator.h>

#include <QString>

#include <map>

namespace orvane {

/// The application's own pages, which the frame merges into the core routes.
class Routes final
{
public:
    static inline const QString home = QStringLiteral("/home");
    static inline const QString settings = QStringLiteral("/settings");
    static inline const QString ingestedData = QStringLiteral("/ingested_data");

    /// The three routes, each page shown inside AuthorizedPage; built on first use and kept
    /// for the process.
    [[nodiscard]] static const std::map<QString, PageBuilder> &routes();
    /// Merges the three routes into `table` with the session guard that AuthorizedPage relies
    /// on, asking the start-up model that `coreModel` finds.
    static void addTo(RouteTable &table, const CoreModelLookup &coreModel);
};

} // namespace orvane
