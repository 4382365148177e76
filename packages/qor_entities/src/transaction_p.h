#pragma once

#include "qor_entities/transaction.h"

#include <QString>

#include <optional>
#include <utility>

// What a transaction and a shipment template hold alike, and how they write it.
namespace shipment_parts {

/// The fields a shipment template holds as a transaction does.
struct Fields
{
    QString id;
    QString name;
    QString cmrbol;
    QString note;
    QString number;
    QString orderNumber;
    QString purchaseReference;
    QString transportNumber;
    QString transportStopNumber;
    qint64 amount = 0;
    TransactionTypes type = TransactionTypes::placeholder;
    BaseAddress sender = BaseAddress::placeholder();
    BaseAddress altDeparture = BaseAddress::placeholder();
    Transporter transporter = Transporter::placeholder();
    BaseAddress receiver = BaseAddress::placeholder();
    BaseAddress altArrival = BaseAddress::placeholder();
    QList<ItemContents> content;
    QList<TransactionCC> cc;
    QList<Attachment> attachments;
};

/// Sets `field` to the map's value under `key` when the map holds one.
template<typename T>
void applyFieldValue(T &field, const TransactionFieldMap &changes, TransactionFields key)
{
    if (std::optional<T> value = fieldValue<T>(changes, key))
        field = std::move(*value);
}

/// Reads the note, the number, the order and purchase references and the transport and stop
/// numbers, in that order; a member of another kind than a text raises.
void readTexts(const Json &record, Fields &fields);
/// The ids of a party's company and location.
[[nodiscard]] Json partyIds(const BaseAddress &address);
/// The carbon copies, the ids of the `linked` shipments, the content lines and the attachments.
void writeLists(Json &record, const Fields &fields, const QList<Transaction> &linked);
/// The texts that are set, the external number (`qord`) after the name.
void writeTexts(Json &record, const Fields &fields, const QString &qord);
/// The stop number (only with a transport number), the transporter and the alternative
/// addresses, each only when set.
void writeTransport(Json &record, const Fields &fields);

} // namespace shipment_parts

struct Transaction::Data : shipment_parts::Fields
{
    QString date;
    bool autoProcess = false;
    bool hasChildren = false;
    TransactionStatuses status = TransactionStatuses::frozen;
    DateTime updatedAt;
    QString qord;
    double value = 0;
    BaseAddressIds createdBy = BaseAddressIds::placeholder();
    TransactionReference reference = TransactionReference::placeholder();
    QList<TransactionLog> logs;
    TransactionContract contractualParty = TransactionContract::placeholder();
    QList<Transaction> linkedShipments;
    std::optional<Transaction> previousState;
    QList<TransactionPermissions> permissions;
    QList<TransactionRoles> roles;
};

// The service's direction and status words, shared by transactions and templates.
namespace transaction_words {

/// The upper-cased direction word the service expects for the type.
[[nodiscard]] QString typeWord(TransactionTypes type);
/// The upper-cased status word the service expects.
[[nodiscard]] QString statusWord(TransactionStatuses status);
/// The type a direction word (any letter case) names for records of that resource kind.
[[nodiscard]] TransactionTypes typeFromWord(
    const QString &word, std::optional<ApiResources> resource);
/// The status a status word (any letter case) names; `frozen` for any other word.
[[nodiscard]] TransactionStatuses statusFromWord(const QString &word);

} // namespace transaction_words
