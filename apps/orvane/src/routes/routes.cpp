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

} // namespace

const std::map<QString, PageBuilder> &Routes::routes()
{
    static const std::map<QString, PageBuilder> table {
        {home, placeholder(QStringLiteral("Imported files"))},
        {settings, placeholder(QStringLiteral("Column mappings"))},
        {ingestedData, placeholder(QStringLiteral("Ingested data"))},
    };
    return table;
}

} // namespace orvane
