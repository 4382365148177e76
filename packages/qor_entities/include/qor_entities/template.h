#pragma once

#include <qor_core_support/date_time.h>
#include <qor_entities/attachment.h>
#include <qor_entities/base_address.h>
#include <qor_entities/entity_enums.h>
#include <qor_entities/field_value.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/json_fwd.h>
#include <qor_entities/transaction.h>
#include <qor_entities/transaction_cc.h>
#include <qor_entities/transaction_reference.h>
#include <qor_entities/transporter.h>

#include <QList>
#include <QString>

#include <memory>

/// A reusable skeleton of a shipment: type, parties, transporter, goods, carbon copies,
/// attachments and texts, without status, date or external number. The id tells the kind: a
/// default template is named after its transaction type, a local copy being edited carries
/// "edit_" or "draft_", any other id is a customer template stored on the service.
class Template
{
public:
    /// A record gives fromJson of it; an unreadable record is logged and gives the placeholder,
    /// as does (without a log line) any other value. Never raises.
    [[nodiscard]] static Template fromDynamic(const Json &value);
    /// Raises EntityMappingError on a malformed record, and on one that carries
    /// "linkedTransactions": templates read from the service have no linked transactions.
    [[nodiscard]] static Template fromJson(const Json &record);
    /// No id, the type `placeholder`, no texts, lists or parties, made anew at every call with
    /// the current time as `createdAt`.
    [[nodiscard]] static Template placeholder();
    /// A copy under a new name (an empty one keeps the old) that keeps the parties, the
    /// transporter, the goods, the carbon copies and the attachments and drops the rest.
    [[nodiscard]] static Template withChanges(const Template &source, const QString &name);
    /// The user's edits saved as a template. A default or customer template becomes a new local
    /// copy ("draft_" and the time, or "edit_" and its id) made now; a local one keeps its id.
    /// Raises EntityMappingError on a value of the wrong kind.
    [[nodiscard]] static Template withEntityFieldMap(
        const Template &source, const TransactionFieldMap &changes);
    /// A template holding the map's goods, parties and texts; alternative addresses and the
    /// transporter stay placeholders. A sender or receiver the map does not give stays the
    /// placeholder address. Raises EntityMappingError on a value of the wrong kind.
    [[nodiscard]] static Template fromEntityFieldMap(const DateTime &createdAt,
        const TransactionFieldMap &changes, const QString &id, const QString &name,
        TransactionTypes type);
    /// The template for sending the transaction's goods back: parties swapped, referring to and
    /// linked with the transaction.
    [[nodiscard]] static Template fromReturnedTransaction(
        const Transaction &transaction, TransactionTypes type);

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] qint64 amount() const;
    [[nodiscard]] const QList<Attachment> &attachments() const;
    [[nodiscard]] const QList<TransactionCC> &cc() const;
    [[nodiscard]] const QString &cmrbol() const;
    [[nodiscard]] const QList<ItemContents> &content() const;
    [[nodiscard]] const QList<Transaction> &linkedTransactions() const;
    [[nodiscard]] const QString &name() const;
    [[nodiscard]] const QString &note() const;
    [[nodiscard]] const QString &number() const;
    [[nodiscard]] const QString &orderNumber() const;
    [[nodiscard]] const QString &purchaseReference() const;
    [[nodiscard]] const BaseAddress &receiver() const;
    /// The editors take the first as the new transaction's reference.
    [[nodiscard]] const QList<TransactionReference> &references() const;
    [[nodiscard]] const BaseAddress &sender() const;
    [[nodiscard]] const BaseAddress &altDeparture() const;
    [[nodiscard]] const Transporter &transporter() const;
    [[nodiscard]] const BaseAddress &altArrival() const;
    [[nodiscard]] const QString &transportNumber() const;
    [[nodiscard]] const QString &transportStopNumber() const;
    [[nodiscard]] TransactionTypes type() const;
    [[nodiscard]] const DateTime &createdAt() const;

    [[nodiscard]] bool isLocalTemplate() const;
    [[nodiscard]] bool isDefaultTemplate() const;
    [[nodiscard]] bool isCustomerTemplate() const;
    [[nodiscard]] bool isNotEmpty() const;

    /// The record sent to the service when the template is saved.
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] bool isSameObject(const Template &other) const { return d == other.d; }

private:
    struct Data;
    explicit Template(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};
