/*
 * Answers yes-or-no questions for the editors: whether an entered value counts as filled, whether
 * a field may be edited for a transaction, and whether a transaction or template already holds
 * data for a field. The functions keep no state and don't call one another, so their order of use
 * is free. A value type or field without a branch of its own counts as not filled, while an
 * unlisted transaction type leaves editing open.
 */
#include "qor_editors/validator.h"

#include "is_list_p.h"

#include <qor_entities/company.h>
#include <qor_entities/location.h>
#include <qor_entities/template.h>
#include <qor_entities/transaction.h>

#include <type_traits>

namespace qor_editors {

bool isValidInput(const EditorValue &value)
{
    // The lambda is instantiated for each alternative of the variant, and the branch is picked at
    // compile time. An alternative without a branch falls to the last else and is refused.
    return std::visit(
        [](const auto &v) -> bool {
            using T = std::decay_t<decltype(v)>;
            // The handle is tested before its text is read, so a null controller counts as empty
            // input.
            if constexpr (std::is_same_v<T, TextControllerHandle>)
                return v && !v->text().isEmpty();
            else if constexpr (std::is_same_v<T, QDate>)
                return true;
            else if constexpr (IsList<T>::value)
                return !v.isEmpty();
            else if constexpr (std::is_same_v<T, DataValue>)
                return !v.identifier().isEmpty();
            else if constexpr (std::is_same_v<T, BaseAddress>)
                return v.isNotEmpty();
            else
                return false;
        },
        value);
}

// Restricts the two main addresses alone; other fields, altSender among them, stay editable for
// all types. An inbound shipment refuses receiver and allows sender, an outbound one does the
// reverse, and a market place offer refuses both.
bool canEditField(EditFields field, const Transaction &transaction)
{
    const bool fixesSender = field == EditFields::sender;
    const bool fixesReceiver = field == EditFields::receiver;
    switch (transaction.type()) {
    case TransactionTypes::placeholder:
    case TransactionTypes::shipRequest:
        return true;
    case TransactionTypes::inboundShipment:
    case TransactionTypes::receiveRequest:
        return !fixesReceiver;
    case TransactionTypes::outboundShipment:
    case TransactionTypes::pickUpRequest:
        return !fixesSender;
    case TransactionTypes::marketPlaceRequest:
    case TransactionTypes::marketPlaceOffer:
        return !fixesSender && !fixesReceiver;
    }
    // Reached by a type outside the cases. With no default in the switch, a compiler can warn when
    // a new enumerator is not handled.
    return true;
}

bool hasTransactionData(EditFields field, const Transaction &transaction)
{
    switch (field) {
    case EditFields::date:
        return !transaction.date().isEmpty();
    case EditFields::sender:
        return transaction.sender().isNotEmpty();
    case EditFields::altSender:
        return transaction.altDeparture().isNotEmpty();
    case EditFields::receiver:
        return transaction.receiver().isNotEmpty();
    case EditFields::altReceiver:
        return transaction.altArrival().isNotEmpty();
    case EditFields::relation:
        // The transporter's company counts as present once it has an id, whatever else is filled
        // in.
        return !transaction.transporter().company().id().isEmpty();
    case EditFields::name:
        return !transaction.name().isEmpty();
    case EditFields::itemContents:
        return !transaction.content().isEmpty();
    case EditFields::cmrBol:
        return transaction.hasCmrbol();
    case EditFields::note:
        return transaction.hasNote();
    case EditFields::number:
        return !transaction.number().isEmpty();
    case EditFields::qord:
        return !transaction.qord().isEmpty();
    case EditFields::orderNumber:
        return transaction.hasOrderNumber();
    case EditFields::purchaseReference:
        return !transaction.purchaseReference().isEmpty();
    case EditFields::transportNumber:
        return transaction.hasTransportNumber();
    case EditFields::transportStopNumber:
        return transaction.hasTransportStopNumber();
    case EditFields::cc:
        return !transaction.cc().isEmpty();
    case EditFields::amount:
        // An amount of 0 counts as none given; 1 is the smallest that counts as data.
        return transaction.amount() >= 1;
    case EditFields::linkedShipments:
        return transaction.hasLinkedTransactions();
    case EditFields::logs:
        return !transaction.logs().isEmpty();
    case EditFields::attachments:
        return !transaction.attachments().isEmpty();
    case EditFields::entityReference:
    case EditFields::reference:
        return transaction.reference().isNotEmpty();
    case EditFields::status:
        return true;
    default:
        return false;
    }
}

bool hasTemplateData(EditFields field, const Template &source)
{
    // An empty id settles the answer before the field is looked at, even for date, which is
    // otherwise true.
    if (source.id().isEmpty())
        return false;
    switch (field) {
    case EditFields::date:
        return true;
    case EditFields::sender:
        // Addresses are judged by their location id here, whereas hasTransactionData asks the
        // address itself.
        return !source.sender().location().id().isEmpty();
    case EditFields::receiver:
        return !source.receiver().location().id().isEmpty();
    case EditFields::name:
        return !source.name().isEmpty();
    case EditFields::itemContents:
        return !source.content().isEmpty();
    case EditFields::cmrBol:
        return !source.cmrbol().isEmpty();
    case EditFields::note:
        return !source.note().isEmpty();
    case EditFields::number:
        return !source.number().isEmpty();
    case EditFields::orderNumber:
        return !source.orderNumber().isEmpty();
    case EditFields::purchaseReference:
        return !source.purchaseReference().isEmpty();
    case EditFields::transportNumber:
        return !source.transportNumber().isEmpty();
    case EditFields::transportStopNumber:
        return !source.transportStopNumber().isEmpty();
    case EditFields::cc:
        return !source.cc().isEmpty();
    case EditFields::amount:
        return source.amount() >= 1;
    case EditFields::linkedShipments:
        return !source.linkedTransactions().isEmpty();
    case EditFields::attachments:
        return !source.attachments().isEmpty();
    case EditFields::entityReference:
        return !source.references().isEmpty();
    default:
        return false;
    }
}

} // namespace qor_editors
