#pragma once

#include <qor_core_support/date_time.h>
#include <qor_entities/attachment.h>
#include <qor_entities/base_address.h>
#include <qor_entities/entity_enums.h>
#include <qor_entities/field_value.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/json_fwd.h>
#include <qor_entities/transaction_cc.h>
#include <qor_entities/transaction_log.h>
#include <qor_entities/transaction_reference.h>
#include <qor_entities/transporter.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct TransactionCreateArgs
{
    /// No lines when not given.
    std::optional<QList<ItemContents>> content = {};
    QString date = {};
    TransactionStatuses status = TransactionStatuses::drafted;
};

struct TransactionCreateNewArgs
{
    QList<ItemContents> content = {};
    /// "new_" and the current local time when not given.
    std::optional<QString> id = {};
    QString name = QStringLiteral("new");
    TransactionStatuses status = TransactionStatuses::drafted;
};

struct TransactionChanges;

/// One shipment, request or marketplace entry between locations: its parties, goods, carbon
/// copies, attachments, history and what the signed-in user may do with it. Every change makes
/// a new transaction.
class Transaction
{
public:
    /// Linked transactions and earlier states deeper than this below the record being read are
    /// not read, so a reply nesting them without end cannot exhaust the stack.
    static constexpr int maxNestingDepth = 8;

    /// A record gives fromJson of it; an unreadable record is logged and gives the placeholder,
    /// as does (without a log line) any other value. Never raises.
    [[nodiscard]] static Transaction fromDynamic(
        const Json &value, std::optional<ApiResources> resource = {});
    /// Raises EntityMappingError on a malformed record. The resource kind decides how the
    /// direction word reads; without one the type is `placeholder`.
    [[nodiscard]] static Transaction fromJson(
        const Json &record, std::optional<ApiResources> resource = {});
    /// A transaction made from scratch; an empty id becomes "new_" and the current local time.
    [[nodiscard]] static Transaction create(const QString &id, const QString &name,
        TransactionTypes type, const TransactionCreateArgs &args = {});
    /// create() with today's date (day-month-year).
    [[nodiscard]] static Transaction createNew(
        TransactionTypes type, const TransactionCreateNewArgs &args = {});
    /// An empty name and the type `placeholder`, made anew at every call: its own "new_" id and
    /// the current time, so records dropped one after another never share an id.
    [[nodiscard]] static Transaction placeholder();

    /// The transaction with the map's values for the fields the editors and the import change;
    /// a null or missing value keeps the transaction's own, other keys are ignored. Raises
    /// EntityMappingError on a value of the wrong kind. The result has no previous state and is
    /// updated now.
    [[nodiscard]] static Transaction fromChangesMap(
        const TransactionFieldMap &changes, const Transaction &transaction);
    /// A copy with each given value replacing the date, the previous state or the status,
    /// updated now.
    [[nodiscard]] static Transaction withChanges(
        const Transaction &transaction, const TransactionChanges &changes);

    /// "dd-MM-yyyy", the form of the `date` field.
    [[nodiscard]] static QString parseDate(const DateTime &dateTime);
    /// "yyyy-MM-dd", the form of date filters sent to the service.
    [[nodiscard]] static QString parseRequestDate(const DateTime &dateTime);
    /// The service's word for a type's direction group (INBOUND, OUTBOUND, MARKETPLACE or
    /// REQUEST), as records carry it and list filters send it.
    [[nodiscard]] static QString typeWord(TransactionTypes type);

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const QString &name() const;
    [[nodiscard]] const QString &date() const;
    [[nodiscard]] const QString &cmrbol() const;
    [[nodiscard]] const QString &note() const;
    [[nodiscard]] const QString &number() const;
    [[nodiscard]] const QString &orderNumber() const;
    [[nodiscard]] const QString &purchaseReference() const;
    [[nodiscard]] const QString &transportNumber() const;
    [[nodiscard]] const QString &transportStopNumber() const;
    [[nodiscard]] qint64 amount() const;
    [[nodiscard]] bool autoProcess() const;
    [[nodiscard]] bool hasChildren() const;
    [[nodiscard]] TransactionStatuses status() const;
    [[nodiscard]] const DateTime &updatedAt() const;
    [[nodiscard]] const QString &qord() const;
    [[nodiscard]] TransactionTypes type() const;
    [[nodiscard]] double value() const;
    [[nodiscard]] const BaseAddressIds &createdBy() const;
    [[nodiscard]] const TransactionReference &reference() const;
    [[nodiscard]] const QList<TransactionLog> &logs() const;
    [[nodiscard]] const TransactionContract &contractualParty() const;
    [[nodiscard]] const BaseAddress &sender() const;
    [[nodiscard]] const BaseAddress &altDeparture() const;
    [[nodiscard]] const Transporter &transporter() const;
    [[nodiscard]] const BaseAddress &receiver() const;
    [[nodiscard]] const BaseAddress &altArrival() const;
    [[nodiscard]] const QList<ItemContents> &content() const;
    [[nodiscard]] const QList<Transaction> &linkedShipments() const;
    [[nodiscard]] const QList<TransactionCC> &cc() const;
    [[nodiscard]] const QList<Attachment> &attachments() const;
    /// The earlier version the views compare this one with.
    [[nodiscard]] const std::optional<Transaction> &previousState() const;
    [[nodiscard]] const QList<TransactionPermissions> &permissions() const;
    [[nodiscard]] const QList<TransactionRoles> &roles() const;

    /// No id and no date, or the type `placeholder`.
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] bool isNotEmpty() const;
    /// Made on this device (every local id begins "new_").
    [[nodiscard]] bool isNew() const;
    /// A server transaction whose parties or goods were not part of the reply it came in.
    [[nodiscard]] bool needsReload() const;
    [[nodiscard]] bool canApprove() const;
    [[nodiscard]] bool canConfirm() const;
    [[nodiscard]] bool canComplete() const;
    [[nodiscard]] bool canTransit() const;
    [[nodiscard]] bool canCorrect() const;
    [[nodiscard]] bool canDelete() const;
    [[nodiscard]] bool hasLinkedTransactions() const;
    [[nodiscard]] bool hasCmrbol() const;
    [[nodiscard]] bool hasNote() const;
    [[nodiscard]] bool hasOrderNumber() const;
    [[nodiscard]] bool hasTransportNumber() const;
    [[nodiscard]] bool hasTransportStopNumber() const;

    /// The `date` text ("dd-MM-yyyy" or "yyyy-MM-dd", or a date-time "yyyy-MM-ddTHH:mm:ss") as
    /// midnight UTC of that day, or nothing when it names no day. Use it where an unreadable
    /// date must not pass for a real one.
    [[nodiscard]] std::optional<DateTime> parsedDate() const;
    /// The reading of parsedDate() for any text: digits only ("05-03-2024", "2024-3-5"), a day
    /// the calendar has, nothing before or after; or such a day, year first, a "T" and a time
    /// of day (a cell in a format with a time), which names the day alone. Anything else names
    /// no day.
    [[nodiscard]] static std::optional<DateTime> readDate(const QString &text);
    /// parsedDate(), or the current local time when the text names no day.
    [[nodiscard]] DateTime dateTime() const;
    /// Every line followed by its child lines, each line object once, first occurrence kept.
    [[nodiscard]] QList<ItemContents> getUniqueItemContents() const;

    /// The record sent to the service when the transaction is created or updated. The resource
    /// kind does not change it.
    [[nodiscard]] Json toJson(std::optional<ApiResources> resource = {}) const;
    /// For logs.
    [[nodiscard]] QString toString() const;

    [[nodiscard]] bool isSameObject(const Transaction &other) const { return d == other.d; }

private:
    struct Data;
    explicit Transaction(std::shared_ptr<const Data> data);
    static Transaction read(const Json &record, std::optional<ApiResources> resource, int depth);
    static Transaction readDynamic(
        const Json &value, std::optional<ApiResources> resource, int depth);
    static Transaction readLinked(
        const Json &value, std::optional<ApiResources> resource, int depth);
    std::shared_ptr<const Data> d;
};

/// The values Transaction::withChanges replaces; the ones left out are kept.
struct TransactionChanges
{
    std::optional<QString> date = {};
    std::optional<Transaction> previous = {};
    std::optional<TransactionStatuses> status = {};
};
