/*
 * Derives the next list filter from an old one and turns a filter into request parameters. Unset
 * values are left out of the query, while the offset is sent even when 0.
 */
#include "qor_filters/qor_filter_data.h"

#include <qor_entities/transaction.h>

#include <QStringList>

using namespace Qt::StringLiterals;

QorFilterData QorFilterData::withUpdatedValues(const QorFilterData &filter,
    const std::optional<DateTime> &endDate, const std::optional<DateTime> &startDate,
    const QList<TransactionTypes> &transactionTypes, const QorFilterUpdateArgs &args)
{
    // Starting from defaults instead of copying the old filter puts _offset back to 0.
    QorFilterData next;
    next._context = filter._context;
    next._count = args.count ? args.count : filter._count;
    // An empty string counts as given: it replaces the old query, and toQueryData() then sends no
    // "_search".
    next._query = args.query ? args.query : filter._query;
    // Unlike count and query, a missing date clears the old one.
    next._startDate = startDate;
    next._endDate = endDate;
    next._transactionTypes = transactionTypes;
    return next;
}

QueryMap QorFilterData::toQueryData() const
{
    QueryMap query;
    query.append({u"_offset"_s, QString::number(_offset)});
    if (_count)
        query.append({u"_count"_s, QString::number(*_count)});
    if (_startDate)
        query.append({u"startDate"_s, Transaction::parseRequestDate(*_startDate)});
    if (_endDate)
        query.append({u"endDate"_s, Transaction::parseRequestDate(*_endDate)});
    if (_query && !_query->isEmpty())
        query.append({u"_search"_s, *_query});
    if (!_transactionTypes.isEmpty()) {
        QStringList words;
        words.reserve(_transactionTypes.size());
        for (const TransactionTypes type : _transactionTypes)
            words << Transaction::typeWord(type); // the service filters by direction group
        query.append({u"type"_s, words});
    }
    return query;
}
