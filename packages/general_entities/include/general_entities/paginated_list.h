#pragma once

#include <QList>
#include <QString>

/// One page of results of a paged list request, with the number the server holds in all.
template<typename T>
struct PaginatedList
{
    PaginatedList(qint64 total, QList<T> items)
        : total(total)
        , items(std::move(items))
    {
    }

    qint64 total;
    QList<T> items;

    /// Names the total only; the items are not printed.
    [[nodiscard]] QString toString() const
    {
        return u"PaginatedList{total: " + QString::number(total) + u'}';
    }
};
