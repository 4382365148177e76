#pragma once

#include "qor_entities/transaction.h"

#include <QString>

struct Transaction::Data
{
    QString id;
    QString name;
    QString date;
    QString cmrbol;
    QString note;
    QString number;
    QString orderNumber;
    QString purchaseReference;
    QString transportNumber;
    QString transportStopNumber;
    qint64 amount = 0;
    bool autoProcess = false;
    bool hasChildren = false;
    TransactionStatuses status = TransactionStatuses::frozen;
    DateTime updatedAt;
    QString qord;
    TransactionTypes type = TransactionTypes::placeholder;
    double value = 0;
    BaseAddressIds createdBy = BaseAddressIds::placeholder();
    TransactionReference reference = TransactionReference::placeholder();
    QList<TransactionLog> logs;
    TransactionContract contractualParty = TransactionContract::placeholder();
    BaseAddress sender = BaseAddress::placeholder();
    BaseAddress altDeparture = BaseAddress::placeholder();
    Transporter transporter = Transporter::placeholder();
    BaseAddress receiver = BaseAddress::placeholder();
    BaseAddress altArrival = BaseAddress::placeholder();
    QList<ItemContents> content;
    QList<Transaction> linkedShipments;
    QList<TransactionCC> cc;
    QList<Attachment> attachments;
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

// The parts of the service's record that a transaction and a template write alike.
namespace shipment_json {

/// The ids of a party's company and location.
[[nodiscard]] Json partyIds(const BaseAddress &address);
/// The carbon copies, the ids of the linked shipments, the content lines and the attachments.
void writeLists(Json &record, const QList<TransactionCC> &cc, const QList<Transaction> &linked,
    const QList<ItemContents> &content, const QList<Attachment> &attachments);
/// The stop number (only with a transport number), the transporter and the alternative
/// addresses, each only when set.
void writeTransport(Json &record, const QString &transportNumber,
    const QString &transportStopNumber, const Transporter &transporter,
    const BaseAddress &altArrival, const BaseAddress &altDeparture);

} // namespace shipment_json
