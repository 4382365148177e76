#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_core_support/date_time.h>
#include <qor_custom_http_client/custom_http_client.h>
#include <qor_entities/entity_enums.h>

#include <QList>
#include <QString>

#include <optional>

/// The named values of QorFilterData::withUpdatedValues; each one left out keeps the old
/// filter's value.
struct QorFilterUpdateArgs
{
    std::optional<int> count = {};
    std::optional<QString> query = {};
};

/// The filter a transaction list keeps: which records, which period, which types. A filter is
/// never changed; withUpdatedValues makes the next one.
class QorFilterData
{
public:
    /// A new filter: shipments, offset 0, no count, query or dates, every type.
    QorFilterData() = default;

    /// A filter with the old one's context, offset 0, the given period and types, and the given
    /// count and query (the old ones where not given). Nothing else of the old one is kept.
    [[nodiscard]] static QorFilterData withUpdatedValues(const QorFilterData &filter,
        const std::optional<DateTime> &endDate, const std::optional<DateTime> &startDate,
        const QList<TransactionTypes> &transactionTypes, const QorFilterUpdateArgs &args = {});

    /// The query of the shipment list, keys in the order the service gets them: "_offset",
    /// "_count", "startDate", "endDate", "_search", "type" (one upper-case group word per type,
    /// repeats kept), each after the first only when set.
    [[nodiscard]] QueryMap toQueryData() const;

    [[nodiscard]] FilterContexts context() const { return _context; }
    [[nodiscard]] int offset() const { return _offset; }
    /// None: the server's default page size.
    [[nodiscard]] const std::optional<int> &count() const { return _count; }
    [[nodiscard]] const std::optional<QString> &query() const { return _query; }
    [[nodiscard]] const std::optional<DateTime> &startDate() const { return _startDate; }
    [[nodiscard]] const std::optional<DateTime> &endDate() const { return _endDate; }
    /// Empty: every type.
    [[nodiscard]] const QList<TransactionTypes> &transactionTypes() const
    {
        return _transactionTypes;
    }

private:
    FilterContexts _context = FilterContexts::shipments;
    int _offset = 0;
    std::optional<int> _count;
    std::optional<QString> _query;
    std::optional<DateTime> _startDate;
    std::optional<DateTime> _endDate;
    QList<TransactionTypes> _transactionTypes;
};
