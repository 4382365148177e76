/*
 * Turns one field of a transaction or a template into the EditorValue that editors work on. Each
 * builder is a switch whose case fixes the alternative held: strings, amounts and the status
 * become text controllers, while addresses, contents and other structured data keep a type of
 * their own. That choice is a contract with the readers, because the model's typed getters fall
 * back to a default when they find another alternative. A field that a builder does not list gives
 * std::monostate.
 */
#include "qor_editors/mapper.h"

#include <qor_entities/company.h>
#include <qor_entities/location.h>
#include <qor_entities/template.h>
#include <qor_entities/transaction.h>

namespace qor_editors {

namespace {

/// The day a date-time names in its own representation. Transaction dates are UTC midnights, so
/// reading them through local time would move the day in zones west of UTC.
QDate dayOf(const DateTime &dateTime)
{
    // Midnight UTC on the 5th is 19:00 on the 4th at UTC-5, yet this still gives the 5th.
    return QDate(dateTime.year(), dateTime.month(), dateTime.day());
}

EditorValue text(const QString &value)
{
    return makeTextController(value);
}

} // namespace

EditorValue buildTransactionFieldValue(EditFields field, const Transaction &transaction)
{
    switch (field) {
    case EditFields::date: {
        // A date that cannot be read stands for today where the user is, not today in UTC.
        const std::optional<DateTime> parsed = transaction.parsedDate();
        return parsed ? dayOf(*parsed) : QDate::currentDate();
    }
    case EditFields::sender:
        return transaction.sender();
    case EditFields::altSender:
        return transaction.altDeparture();
    case EditFields::receiver:
        return transaction.receiver();
    case EditFields::altReceiver:
        return transaction.altArrival();
    case EditFields::relation:
        // The transporter's company and location are joined into one BaseAddress, so this field
        // can be read with the model's address getter.
        return BaseAddress(
            transaction.transporter().company(), transaction.transporter().location());
    case EditFields::name:
        return text(transaction.name());
    case EditFields::itemContents:
        return transaction.content();
    case EditFields::cmrBol:
        return text(transaction.cmrbol());
    case EditFields::note:
        return text(transaction.note());
    case EditFields::number:
        return text(transaction.number());
    case EditFields::qord:
        return text(transaction.qord());
    case EditFields::orderNumber:
        return text(transaction.orderNumber());
    case EditFields::purchaseReference:
        return text(transaction.purchaseReference());
    case EditFields::transportNumber:
        return text(transaction.transportNumber());
    case EditFields::transportStopNumber:
        return text(transaction.transportStopNumber());
    case EditFields::cc:
        return transaction.cc();
    case EditFields::amount:
        // QString::number ignores the locale, so 1200 becomes "1200" with no group separator. An
        // amount of 0 becomes "0", which is not empty and so counts as a filled field.
        return text(QString::number(transaction.amount()));
    case EditFields::linkedShipments:
        return LinkedShipments(transaction.linkedShipments());
    case EditFields::logs:
        return transaction.logs();
    case EditFields::attachments:
        return transaction.attachments();
    case EditFields::entityReference:
        return transaction.reference();
    case EditFields::status:
        // Holds the enumerator's name, neither its number nor a translated word, so a view has to
        // translate it for display.
        return text(enumName(transaction.status()));
    default:
        // Because of this default, a new EditFields value compiles without a missing-case warning
        // and simply yields no value until it gets a case.
        return std::monostate();
    }
}

// Follows the transaction builder, but has no case for altSender, altReceiver, relation, qord,
// logs or status, so those give std::monostate here.
EditorValue buildTemplateValue(EditFields field, const Template &source)
{
    switch (field) {
    case EditFields::date:
        // No date is read from the template: the value is the user's current day at the time of
        // the call.
        return QDate::currentDate();
    case EditFields::sender:
        return source.sender();
    case EditFields::receiver:
        return source.receiver();
    case EditFields::name:
        return text(source.name());
    case EditFields::itemContents:
        return source.content();
    case EditFields::cmrBol:
        return text(source.cmrbol());
    case EditFields::note:
        return text(source.note());
    case EditFields::number:
        return text(source.number());
    case EditFields::orderNumber:
        return text(source.orderNumber());
    case EditFields::purchaseReference:
        return text(source.purchaseReference());
    case EditFields::transportNumber:
        return text(source.transportNumber());
    case EditFields::transportStopNumber:
        return text(source.transportStopNumber());
    case EditFields::cc:
        return source.cc();
    case EditFields::amount:
        return text(QString::number(source.amount()));
    case EditFields::linkedShipments:
        // Stored under the same alternative as a transaction's linked shipments, so one reader
        // serves both sources.
        return LinkedShipments(source.linkedTransactions());
    case EditFields::attachments:
        return source.attachments();
    // Only the first reference is used; any further ones are left out of the value.
    case EditFields::entityReference:
        // Asked only when the template has references; otherwise still a reference, not nothing.
        return source.references().isEmpty() ? TransactionReference::placeholder()
                                             : source.references().first();
    default:
        return std::monostate();
    }
}

} // namespace qor_editors
