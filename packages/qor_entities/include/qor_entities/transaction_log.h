#pragma once

#include <qor_entities/entity_enums.h>
#include <qor_entities/json_fwd.h>
#include <qor_entities/log_changes.h>
#include <qor_entities/log_company.h>
#include <qor_entities/log_location.h>
#include <qor_entities/user.h>

#include <qor_core_support/date_time.h>

#include <QString>

#include <memory>

/// The upper-cased or separated code of a history entry, matched against the names of
/// TransactionLogCodes; a code that matches none gives `unMapped` and prints a NOT MAPPED line.
[[nodiscard]] TransactionLogCodes nameToTransactionLogCode(const QString &code);

/// One entry of a transaction's history: who did what, when and from where.
class TransactionLog
{
public:
    /// A record gives fromJson of it; a bad record is logged and, like any other value, gives
    /// the placeholder. Never raises.
    [[nodiscard]] static TransactionLog fromDynamic(const Json &value);
    /// Raises EntityMappingError on a missing or unreadable date and on values of the wrong
    /// kind.
    [[nodiscard]] static TransactionLog fromJson(const Json &record);
    /// An empty entry dated now.
    [[nodiscard]] static TransactionLog placeHolder();

    [[nodiscard]] const LogCompany &company() const;
    [[nodiscard]] const DateTime &date() const;
    [[nodiscard]] const QString &code() const;
    [[nodiscard]] TransactionLogCodes logCode() const;
    [[nodiscard]] const QString &reason() const;
    [[nodiscard]] const QString &transporterNote() const;
    [[nodiscard]] const LogLocation &location() const;
    [[nodiscard]] const LogChanges &changes() const;
    [[nodiscard]] const User &user() const;

    /// True when the code matched no known kind.
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] bool isNotEmpty() const;

    /// The date in local time as "dd-MM-yyyy HH:mm".
    [[nodiscard]] QString formattedDate() const;

    [[nodiscard]] bool isSameObject(const TransactionLog &other) const { return d == other.d; }

private:
    struct Data;
    explicit TransactionLog(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};
