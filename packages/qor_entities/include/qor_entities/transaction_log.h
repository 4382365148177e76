#pragma once

#include <qor_entities/entity_enums.h>
#include <qor_entities/json.h>

#include <qor_core_support/date_time.h>

#include <QString>

#include <memory>

/// The upper-cased or separated code of a history entry, matched against the names of
/// TransactionLogCodes; a code that matches none gives `unMapped` and prints a NOT MAPPED line.
[[nodiscard]] TransactionLogCodes nameToTransactionLogCode(const QString &code);

/// The company a history entry was made from; only its name and id are kept.
class LogCompany
{
public:
    /// Null or any value other than a record or a text gives the empty log company; a text is
    /// taken as the name.
    [[nodiscard]] static LogCompany fromDynamic(const Json &value);
    /// The id is the text form of "_id", so "null" when it is absent. Raises
    /// EntityMappingError on a non-text "name".
    [[nodiscard]] static LogCompany fromJson(const Json &record);
    /// Both texts empty. Every call gives the same object.
    [[nodiscard]] static LogCompany placeholder();

    [[nodiscard]] const QString &name() const;
    [[nodiscard]] const QString &id() const;

    [[nodiscard]] bool isSameObject(const LogCompany &other) const { return d == other.d; }

private:
    struct Data;
    explicit LogCompany(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};

/// The location a history entry was made at; only its name and id are kept.
class LogLocation
{
public:
    /// A text is taken as the name; a bad record is logged and gives the empty log location,
    /// as does any other value.
    [[nodiscard]] static LogLocation fromDynamic(const Json &value);
    /// Checks the kinds of the server's location fields; raises EntityMappingError on a wrong
    /// one.
    [[nodiscard]] static LogLocation fromJson(const Json &record);
    /// Both texts empty. Every call gives the same object.
    [[nodiscard]] static LogLocation placeholder();

    [[nodiscard]] const QString &name() const;
    [[nodiscard]] const QString &id() const;

    [[nodiscard]] bool isSameObject(const LogLocation &other) const { return d == other.d; }

private:
    struct Data;
    explicit LogLocation(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};

/// The values a history entry added, deleted and updated, as the server reports them.
class LogChanges
{
public:
    /// A record gives fromJson of it; anything else gives three empty maps.
    [[nodiscard]] static LogChanges fromDynamic(const Json &value);
    /// Each of "added", "deleted" and "updated" must be a record when present; raises
    /// EntityMappingError otherwise.
    [[nodiscard]] static LogChanges fromJson(const Json &record);
    /// Three empty maps. Every call gives the same object.
    [[nodiscard]] static LogChanges placeholder();

    /// JSON objects, empty when the server sent none.
    [[nodiscard]] const Json &added() const;
    [[nodiscard]] const Json &deleted() const;
    [[nodiscard]] const Json &updated() const;

    /// The number of changed records: one per plain key, one per element of a list key.
    [[nodiscard]] qint64 countRecords() const;

    [[nodiscard]] bool isSameObject(const LogChanges &other) const { return d == other.d; }

private:
    struct Data;
    explicit LogChanges(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};

/// The user who made a history entry.
class User
{
public:
    /// A record gives fromJson of it; anything else gives the empty user.
    [[nodiscard]] static User fromDynamic(const Json &value);
    /// Raises EntityMappingError on a non-text field.
    [[nodiscard]] static User fromJson(const Json &record);
    /// All texts empty. Every call gives the same object.
    [[nodiscard]] static User placeholder();

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const QString &firstName() const;
    [[nodiscard]] const QString &lastName() const;

    /// {"_id", "firstName", "lastName"}.
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] bool isSameObject(const User &other) const { return d == other.d; }

private:
    struct Data;
    explicit User(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};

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
