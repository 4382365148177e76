#pragma once

#include <general_entities/paginated_list.h>
#include <qor_custom_http_client/custom_http_client.h>
#include <qor_entities/json.h>
#include <qor_exceptions/exceptions.h>

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

/// The paging rules shared by every collection of the service: one page is an object with
/// "items" and "total"; a whole collection is fetched in pages of 1000 through "_offset" and
/// "_count".
namespace paged_fetch {

inline constexpr int pageSize = 1000;
/// At most this many pages (100,000 records) are fetched for one collection.
inline constexpr int maxPages = 100;

/// `collection` of `location`: "/locations/<location>" + collection, or `collection` alone when
/// the location is empty (the client then places it under the current location).
[[nodiscard]] QString locationPath(const QString &location, QStringView collection);

/// Sets `key` in `query`, in its place when it is there, else at the end.
void setQueryValue(QueryMap &query, const QString &key, const QString &value);

/// The page the reply holds, each element converted by `read`. A reply without "items" or
/// "total" raises BadApiResponseException with an empty payload.
template<typename T>
[[nodiscard]] PaginatedList<T> readPage(
    const Json &reply, const std::function<T(const Json &)> &read)
{
    const Json *items = json_read::find(reply, "items");
    const Json *total = json_read::find(reply, "total");
    if (!items || !total)
        throw BadApiResponseException(QString());
    if (!items->is_array() || !total->is_number_integer())
        throw BadApiResponseException(QString());
    QList<T> entities;
    entities.reserve(qsizetype(items->size()));
    for (const Json &element : *items)
        entities << read(element);
    return PaginatedList<T>(total->get<qint64>(), std::move(entities));
}

/// GET one page of `path`, as readPage reads it. Each element is made an entity as soon as it
/// is parsed and its tree dropped, so a big page never holds its text, its whole tree and its
/// entities at once.
template<typename T>
[[nodiscard]] QCoro::Task<PaginatedList<T>> fetchPage(CustomHttpClient client, QString path,
    QueryMap query, std::function<T(const Json &)> read, std::optional<qint64> maxReplyBytes = {})
{
    HttpGetArgs args;
    args.match = std::move(query);
    args.maxReplyBytes = maxReplyBytes;
    QList<T> entities;
    const Json reply = co_await client.getEach(
        path, [&entities, &read](Json &element) { entities << read(element); }, args);
    PaginatedList<T> page = readPage<T>(reply, read);
    page.items = std::move(entities);
    co_return page;
}

/// Logs a page that failed; the pages before it are kept.
void logFailedPage(const QString &path, int page, const QString &error);

/// Every page of `path`: "_offset" and "_count" are set in `query` (the caller's map changes,
/// as callers may read the last page's offset back). Stops when the pages hold the reported
/// total, on a page shorter than its count, or after `maxPages`. A failing page ends the loop:
/// what was fetched so far is returned and the failure is logged. A failing first page is
/// raised instead: with nothing fetched, an empty list would claim the collection is empty.
template<typename T>
[[nodiscard]] QCoro::Task<QList<T>> fetchAll(
    CustomHttpClient client, QString path, QueryMap &query, std::function<T(const Json &)> read)
{
    QList<T> result;
    for (int page = 0; page < maxPages; ++page) {
        setQueryValue(query, QStringLiteral("_offset"), QString::number(qint64(page) * pageSize));
        setQueryValue(query, QStringLiteral("_count"), QString::number(pageSize));
        qint64 total = 0;
        qsizetype received = 0;
        try {
            PaginatedList<T> list = co_await fetchPage<T>(client, path, query, read);
            total = list.total;
            received = list.items.size();
            result << list.items;
        } catch (const std::exception &error) {
            if (page == 0)
                throw;
            logFailedPage(path, page, QString::fromUtf8(error.what()));
            co_return result;
        }
        if (result.size() >= total || received < pageSize)
            break;
    }
    co_return result;
}

} // namespace paged_fetch
