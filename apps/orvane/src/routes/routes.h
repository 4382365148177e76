#pragma once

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

    /// The three routes; built on first use and kept for the process.
    [[nodiscard]] static const std::map<QString, PageBuilder> &routes();
};

} // namespace orvane
