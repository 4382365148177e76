/*
 * Builds the paths of location collections, sets values in a query and logs a page that could not
 * be fetched.
 */
#include "qor_rest_support/paged_fetch.h"

#include <qor_constants/endpoints.h>
#include <qor_shared_dependencies/dependencies.h>

using namespace Qt::StringLiterals;

namespace paged_fetch {

QString locationPath(const QString &location, QStringView collection)
{
    if (location.isEmpty())
        return collection.toString();
    // The id is encoded as one path segment and collection brings its own leading slash, as in
    // "/items".
    return Endpoints::locations + u'/' + CustomHttpClient::pathSegment(location) + collection;
}

// Overwrites the first entry with this key in place, so repeated paging does not lengthen the
// query.
void setQueryValue(QueryMap &query, const QString &key, const QString &value)
{
    for (auto &entry : query) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    query.append({key, value});
}

void logFailedPage(const QString &path, int page, const QString &error)
{
    qorLogger().warning(u"Fetching page "_s + QString::number(page) + u" of "_s + path
        + u" failed; keeping the pages before it: "_s + error);
}

} // namespace paged_fetch
