/*
 * Converts transaction edit fields between a stored transaction, its editors and the values sent
 * on a save. buildEmptyTransactionValue supplies what an editor starts from, buildSubmitValue
 * reads the edited input back, and mapToTransactionFields names the matching transaction field.
 * buildStringValue and valueHasChanged start from the stored transaction instead, giving its text
 * and comparing it with its previous state. For a field that is submitted, the kind of its empty
 * value has to match the kind buildSubmitValue looks up, because a mismatch ends silently as no
 * value. Apart from the logger there is no shared state, so no order of calls is needed.
 */
#include "qor_transactions/transaction_field_mappers.h"

#include <qor_entities/company.h>
#include <qor_entities/location.h>
#include <qor_entities/transaction.h>
#include <qor_exceptions/exceptions.h>
#include <qor_shared_dependencies/console_logger.h>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;
using qor_editors::EditorInputData;
using qor_editors::EditorValue;
using qor_editors::TextControllerHandle;

namespace {

const ConsoleLogger &logger()
{
    // Created on first use and then kept, so later calls share one instance.
    static const ConsoleLogger instance;
    return instance;
}

/// The value of the kind T held for the field, or nothing when the field is missing or holds
/// another kind.
template<typename T>
const T *inputOf(const EditorInputData &inputData, EditFields field)
{
    // The returned pointer leads into inputData and holds only while the map keeps that entry.
    // get_if answers null for another alternative instead of throwing, so callers handle a missing
    // field and a wrong kind in one check.
    const auto it = inputData.find(field);
    return it == inputData.end() ? nullptr : std::get_if<T>(&it->second);
}

// A missing field, another kind and a null handle all give monostate, while a controller without
// text still gives an empty QString. A cleared text field therefore stays distinct from one that
// was not supplied.
FieldValue textOf(const EditorInputData &inputData, EditFields field)
{
    const TextControllerHandle *controller = inputOf<TextControllerHandle>(inputData, field);
    if (!controller || !*controller)
        return std::monostate();
    return (*controller)->text();
}

// For fields whose editor value and submit value have the same kind. T must be an alternative of
// EditorValue and convertible to FieldValue.
template<typename T>
FieldValue itself(const EditorInputData &inputData, EditFields field)
{
    const T *value = inputOf<T>(inputData, field);
    if (!value)
        return std::monostate();
    return *value;
}

// Placeholders instead of monostate keep the value a BaseAddress, which is the kind
// buildSubmitValue looks for in the address fields and the relation.
BaseAddress emptyAddress()
{
    return BaseAddress(Company::placeholder(), Location::placeholder());
}

// The fields edited in a plain text field, whose value is the text as typed.
bool isPlainTextField(EditFields field)
{
    // This list steers buildSubmitValue, buildEmptyTransactionValue and valueHasChanged. A field
    // added here also needs a case in buildStringValue: without one both states would give the
    // default empty text and the field would never count as changed. The amount stays out although
    // it is typed as text, because its submit value is a number.
    static constexpr std::array plainTextFields {EditFields::name, EditFields::cmrBol,
        EditFields::note, EditFields::number, EditFields::orderNumber,
        EditFields::purchaseReference, EditFields::transportNumber,
        EditFields::transportStopNumber};
    return std::find(plainTextFields.cbegin(), plainTextFields.cend(), field)
        != plainTextFields.cend();
}

QString count(qsizetype size)
{
    return QString::number(size);
}

} // namespace

// Most names carry over unchanged, but relation becomes transporter and itemContents becomes
// content. Fields such as qord, status, logs and reference have no counterpart here and throw,
// even though buildStringValue can show them.
TransactionFields mapToTransactionFields(EditFields field)
{
    using T = TransactionFields;
    switch (field) {
    case EditFields::date:
        return T::date;
    case EditFields::sender:
        return T::sender;
    case EditFields::altSender:
        return T::altSender;
    case EditFields::receiver:
        return T::receiver;
    case EditFields::altReceiver:
        return T::altReceiver;
    case EditFields::relation:
        return T::transporter;
    case EditFields::name:
        return T::name;
    case EditFields::itemContents:
        return T::content;
    case EditFields::cmrBol:
        return T::cmrBol;
    case EditFields::note:
        return T::note;
    case EditFields::number:
        return T::number;
    case EditFields::orderNumber:
        return T::orderNumber;
    case EditFields::purchaseReference:
        return T::purchaseReference;
    case EditFields::transportNumber:
        return T::transportNumber;
    case EditFields::transportStopNumber:
        return T::transportStopNumber;
    case EditFields::cc:
        return T::cc;
    case EditFields::amount:
        return T::amount;
    case EditFields::autoProcess:
        return T::autoProcess;
    case EditFields::hasChildren:
        return T::hasChildren;
    case EditFields::linkedShipments:
        return T::linkedShipments;
    case EditFields::attachments:
        return T::attachments;
    case EditFields::entityReference:
        return T::entityReference;
    default:
        throw MapperException(enumName(field) + u" can not be mapped to a TransactionField"_s);
    }
}

// A monostate result means there is no value to submit for the field. It covers input that is
// missing, of another kind or unusable, so callers need no separate error path.
FieldValue buildSubmitValue(EditFields field, const EditorInputData &inputData)
{
    if (isPlainTextField(field))
        return textOf(inputData, field);
    switch (field) {
    case EditFields::date: {
        const QDate *date = inputOf<QDate>(inputData, field);
        // A default-constructed QDate is invalid and has no usable year, month or day, so it must
        // be turned away before the parts are read.
        if (!date || !date->isValid())
            return std::monostate();
        // The calendar parts go straight into a UTC value, so no local time offset can move the
        // chosen day to its neighbour.
        return Transaction::parseRequestDate(
            DateTime::utc(date->year(), date->month(), date->day()));
    }
    case EditFields::sender:
    case EditFields::altSender:
    case EditFields::receiver:
    case EditFields::altReceiver:
        return itself<BaseAddress>(inputData, field);
    // The editor works on a BaseAddress here too, but the transaction holds a Transporter, hence
    // the conversion instead of itself().
    case EditFields::relation: {
        const BaseAddress *address = inputOf<BaseAddress>(inputData, field);
        if (!address)
            return std::monostate();
        return Transporter::fromBaseAddress(*address);
    }
    case EditFields::itemContents:
        return itself<QList<ItemContents>>(inputData, field);
    case EditFields::cc:
        return itself<QList<TransactionCC>>(inputData, field);
    case EditFields::attachments:
        return itself<QList<Attachment>>(inputData, field);
    case EditFields::entityReference:
        return itself<TransactionReference>(inputData, field);
    case EditFields::amount: {
        const FieldValue text = textOf(inputData, field);
        // Null when textOf gave monostate. In that case isWhole keeps its initial false and the
        // field counts as having no value.
        const QString *digits = std::get_if<QString>(&text);
        bool isWhole = false;
        // isWhole, not the number, decides the outcome, since a failed conversion also yields 0.
        // "12" gives 12 and "0" gives a real 0, while "" and "12.5" leave isWhole false.
        const qint64 amount = digits ? digits->toLongLong(&isWhole) : 0;
        // An emptied or half-typed amount keeps the stored one rather than failing the save.
        if (!isWhole)
            return std::monostate();
        return amount;
    }
    default:
        // The flags have no editor value, and a transaction's linked shipments change only on
        // the server: the field map carries neither.
        return std::monostate();
    }
}

// The kind returned here decides which editor input the field starts with. Amount and status get a
// text controller without being plain text fields, so they have their own case below.
EditorValue buildEmptyTransactionValue(EditFields field)
{
    if (isPlainTextField(field))
        return qor_editors::makeTextController();
    switch (field) {
    case EditFields::date:
        return QDate::currentDate();
    case EditFields::sender:
    case EditFields::altSender:
    case EditFields::receiver:
    case EditFields::altReceiver:
    // Shares the address placeholder because buildSubmitValue expects a BaseAddress for the
    // relation and makes the Transporter itself.
    case EditFields::relation:
        return emptyAddress();
    case EditFields::amount:
    case EditFields::status:
        return qor_editors::makeTextController();
    case EditFields::itemContents:
        return QList<ItemContents>();
    case EditFields::cc:
        return QList<TransactionCC>();
    case EditFields::linkedShipments:
        return qor_editors::LinkedShipments();
    case EditFields::logs:
        return QList<TransactionLog>();
    case EditFields::attachments:
        return QList<Attachment>();
    case EditFields::entityReference:
        // The same kind as its editor and submit value, so switching the field off and on
        // again leaves a reference the editor can show.
        return TransactionReference::placeholder();
    // A field without an empty value is logged and left as monostate instead of throwing, unlike
    // in mapToTransactionFields.
    default:
        logger().warning(u"No empty value defined for field = "_s + enumName(field));
        return std::monostate();
    }
}

// Lists are shown by their size, so three item contents read "3". Fields without a case, such as
// the flags, give an empty text.
QString buildStringValue(EditFields field, const Transaction &transaction)
{
    switch (field) {
    case EditFields::date: {
        // The day in the form the editor shows it, whichever way round the text has it.
        const std::optional<DateTime> day = transaction.parsedDate();
        // Text that can't be parsed as a date is shown as it is stored, so it stays visible to the
        // user.
        return day ? Transaction::parseDate(*day) : transaction.date();
    }
    case EditFields::sender:
        return transaction.sender().companyLocationName();
    case EditFields::altSender:
        return transaction.altDeparture().companyLocationName();
    case EditFields::receiver:
        return transaction.receiver().companyLocationName();
    case EditFields::altReceiver:
        return transaction.altArrival().companyLocationName();
    case EditFields::relation:
        // The relation shows the location name alone, while the address fields above use the
        // combined company and location name.
        return transaction.transporter().location().name();
    case EditFields::name:
        return transaction.name();
    case EditFields::itemContents:
        return count(transaction.content().size());
    case EditFields::cmrBol:
        return transaction.cmrbol();
    case EditFields::note:
        return transaction.note();
    case EditFields::number:
        return transaction.number();
    case EditFields::qord:
        return transaction.qord();
    case EditFields::orderNumber:
        return transaction.orderNumber();
    case EditFields::purchaseReference:
        return transaction.purchaseReference();
    case EditFields::transportNumber:
        return transaction.transportNumber();
    case EditFields::transportStopNumber:
        return transaction.transportStopNumber();
    case EditFields::cc:
        return count(transaction.cc().size());
    case EditFields::amount:
        return QString::number(transaction.amount());
    case EditFields::linkedShipments:
        return count(transaction.linkedShipments().size());
    case EditFields::logs:
        return count(transaction.logs().size());
    case EditFields::attachments:
        return count(transaction.attachments().size());
    case EditFields::entityReference:
    case EditFields::reference:
        return transaction.reference().qord();
    case EditFields::status:
        return enumName(transaction.status());
    default:
        return QString();
    }
}

// Compares with the state kept in previousState. Without one there is nothing to compare against,
// so no field counts as changed. How closely two values are compared depends on the field: by id,
// by value, by size or by shared storage.
bool valueHasChanged(EditFields field, const Transaction &transaction)
{
    if (!transaction.previousState())
        return false;
    const Transaction &now = transaction;
    const Transaction &before = *transaction.previousState();
    // The plain texts, compared as the editor shows them.
    if (isPlainTextField(field))
        return buildStringValue(field, now) != buildStringValue(field, before);
    // Addresses are compared by location id alone, so a different name or company under the same
    // id is no change.
    const auto locationDiffers = [](const BaseAddress &a, const BaseAddress &b) {
        return a.location().id() != b.location().id();
    };
    switch (field) {
    case EditFields::date: {
        // An import writes the day first and the editors send the year first: the same day
        // either way round is no change.
        const std::optional<DateTime> day = now.parsedDate();
        const std::optional<DateTime> dayBefore = before.parsedDate();
        if (day && dayBefore)
            return *day != *dayBefore;
        // Reached when at least one side can't be parsed. The stored texts then decide.
        return now.date() != before.date();
    }
    case EditFields::sender:
        return locationDiffers(now.sender(), before.sender());
    case EditFields::altSender:
        return now.altDeparture().isNotEmpty();
    case EditFields::receiver:
        return locationDiffers(now.receiver(), before.receiver());
    case EditFields::altReceiver:
        return locationDiffers(now.altArrival(), before.altArrival());
    case EditFields::relation:
        return now.transporter().location().id() != before.transporter().location().id();
    case EditFields::itemContents:
        // isSharedWith asks whether both lists still use the same storage, not whether their
        // elements are equal. The check costs the same for any length, but a list rebuilt with
        // equal contents counts as changed.
        return !now.content().isSharedWith(before.content());
    case EditFields::qord:
        return now.qord() != before.qord();
    case EditFields::cc:
        return !now.cc().isSharedWith(before.cc());
    case EditFields::amount:
        return now.amount() != before.amount();
    case EditFields::linkedShipments:
        // Compares two yes or no answers, so the field changes when links appear or disappear
        // altogether.
        return now.hasLinkedTransactions() != before.hasLinkedTransactions();
    case EditFields::logs:
        // Only the number of entries is compared: going from 2 logs to 3 is a change. Attachments
        // follow the same rule.
        return now.logs().size() != before.logs().size();
    case EditFields::attachments:
        return now.attachments().size() != before.attachments().size();
    case EditFields::entityReference:
    case EditFields::reference:
        return !now.reference().isSameObject(before.reference());
    case EditFields::status:
        return now.status() != before.status();
    default:
        return false;
    }
}

// Text that names no action falls back to save, so callers always get a usable action and no
// error.
TransactionActions nameToAction(const QString &text)
{
    return findEnumByName<TransactionActions>(text).value_or(TransactionActions::save);
}
