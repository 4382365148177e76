/*
 * Keeps one shipment or request as a handle on shared, constant data and makes changed versions by
 * copying. The factories create(), fromChangesMap() and withChanges() each fill a new Data, stamp
 * its updatedAt and pass it on as a pointer to const, so a handle already given out does not see
 * later edits. Dates are stored as text: parseDate() and parseRequestDate() write such text, and
 * readDate() turns it back into a day for parsedDate() and dateTime(). The other accessors and
 * tests only read the stored data.
 */
#include "qor_entities/transaction.h"

#include "qor_entities/company.h"
#include "qor_entities/location.h"

#include "entity_ids_p.h"
#include "transaction_p.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Pads with zeros on the left and does not cut longer numbers: 7 becomes "07", 123 stays "123".
QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// Years below 1000 get leading zeros (987 becomes "0987"), because readDate() recognises the year
// by its length of four.
QString fourDigits(int value)
{
    return QString::number(value).rightJustified(4, u'0');
}

// Full centuries are leap years only when 400 divides them: 2000 and 2024 pass, 1900 does not.
bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool isDayOfCalendar(int year, int month, int day)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it is used as an index: 0 or 13 would read outside the
    // table.
    if (month < 1 || month > 12 || day < 1)
        return false;
    // The table holds 28 for February, so the leap day is handled here: 29-02-2024 passes,
    // 29-02-2023 compares 29 with 28 and fails.
    return day <= (month == 2 && isLeapYear(year) ? 29 : days[month - 1]);
}

} // namespace

// The accessors follow d without a null check, so data must point to a Data. Copies of a
// transaction share it.
Transaction::Transaction(std::shared_ptr<const Data> data)
    : d(std::move(data))
{ }

Transaction Transaction::create(const QString &id, const QString &name, TransactionTypes type,
    const TransactionCreateArgs &args)
{
    auto data = std::make_shared<Data>();
    // An empty id is replaced by a made-up one starting with "new_", the mark isNew() looks for.
    // No transaction leaves this method with an empty id.
    data->id = id.isEmpty() ? u"new_"_s + entity_ids::isoTime() : id;
    data->name = name;
    data->type = type;
    data->date = args.date;
    data->status = args.status;
    data->updatedAt = DateTime::now();
    // Without content in the arguments the list stays as Data initialises it.
    if (args.content)
        data->content = *args.content;
    return Transaction(std::move(data));
}

Transaction Transaction::createNew(TransactionTypes type, const TransactionCreateNewArgs &args)
{
    // The date is today in day-month-year text. An id that is given but empty is still replaced,
    // inside create().
    return create(args.id ? *args.id : u"new_"_s + entity_ids::isoTime(), args.name, type,
        {.content = args.content, .date = parseDate(DateTime::now()), .status = args.status});
}

// Its id is not empty, since create() makes one up for it. What marks it as empty is the type,
// which isEmpty() tests.
Transaction Transaction::placeholder()
{
    return create({}, {}, TransactionTypes::placeholder);
}

// Takes over the user-editable fields from the map. Id, type, status, linked shipments,
// permissions and roles are not in the list below and carry over from the given transaction.
Transaction Transaction::fromChangesMap(
    const TransactionFieldMap &changes, const Transaction &transaction)
{
    // The old Data may be shared with other handles, so the edit goes to a full copy.
    auto data = std::make_shared<Data>(*transaction.d);
    const auto apply = [&changes](auto &field, TransactionFields key) {
        shipment_parts::applyFieldValue(field, changes, key);
    };
    using F = TransactionFields;
    apply(data->qord, F::qord);
    apply(data->reference, F::entityReference);
    apply(data->sender, F::sender);
    apply(data->receiver, F::receiver);
    apply(data->date, F::date);
    apply(data->name, F::name);
    apply(data->content, F::content);
    apply(data->cmrbol, F::cmrBol);
    apply(data->note, F::note);
    apply(data->number, F::number);
    apply(data->orderNumber, F::orderNumber);
    apply(data->purchaseReference, F::purchaseReference);
    apply(data->transportNumber, F::transportNumber);
    apply(data->transportStopNumber, F::transportStopNumber);
    apply(data->amount, F::amount);
    apply(data->autoProcess, F::autoProcess);
    apply(data->hasChildren, F::hasChildren);
    apply(data->cc, F::cc);
    apply(data->attachments, F::attachments);
    // The keys speak of receiver and sender where the fields speak of arrival and departure:
    // altReceiver belongs to altArrival, altSender to altDeparture.
    apply(data->altArrival, F::altReceiver);
    apply(data->altDeparture, F::altSender);
    apply(data->transporter, F::transporter);
    // The copy brought the old previous state along; an edited transaction starts without one.
    data->previousState.reset();
    data->updatedAt = DateTime::now();
    return Transaction(std::move(data));
}

Transaction Transaction::withChanges(
    const Transaction &transaction, const TransactionChanges &changes)
{
    auto data = std::make_shared<Data>(*transaction.d);
    if (changes.date)
        data->date = *changes.date;
    // Without a previous state in the changes the one already held stays. This differs from
    // fromChangesMap(), which clears it.
    if (changes.previous)
        data->previousState = changes.previous;
    if (changes.status)
        data->status = *changes.status;
    data->updatedAt = DateTime::now();
    return Transaction(std::move(data));
}

// Formats rather than parses: 16 May 2024 becomes "16-05-2024". This is the form createNew()
// stores.
QString Transaction::parseDate(const DateTime &dateTime)
{
    return twoDigits(dateTime.day()) + u'-' + twoDigits(dateTime.month()) + u'-'
        + fourDigits(dateTime.year());
}

// The same day with the year first, "2024-05-16". readDate() accepts both orders.
QString Transaction::parseRequestDate(const DateTime &dateTime)
{
    return fourDigits(dateTime.year()) + u'-' + twoDigits(dateTime.month()) + u'-'
        + twoDigits(dateTime.day());
}

const QString &Transaction::id() const
{
    return d->id;
}
const QString &Transaction::name() const
{
    return d->name;
}
const QString &Transaction::date() const
{
    return d->date;
}
const QString &Transaction::cmrbol() const
{
    return d->cmrbol;
}
const QString &Transaction::note() const
{
    return d->note;
}
const QString &Transaction::number() const
{
    return d->number;
}
const QString &Transaction::orderNumber() const
{
    return d->orderNumber;
}
const QString &Transaction::purchaseReference() const
{
    return d->purchaseReference;
}
const QString &Transaction::transportNumber() const
{
    return d->transportNumber;
}
const QString &Transaction::transportStopNumber() const
{
    return d->transportStopNumber;
}
qint64 Transaction::amount() const
{
    return d->amount;
}
bool Transaction::autoProcess() const
{
    return d->autoProcess;
}
bool Transaction::hasChildren() const
{
    return d->hasChildren;
}
TransactionStatuses Transaction::status() const
{
    return d->status;
}
const DateTime &Transaction::updatedAt() const
{
    return d->updatedAt;
}
const QString &Transaction::qord() const
{
    return d->qord;
}
TransactionTypes Transaction::type() const
{
    return d->type;
}
double Transaction::value() const
{
    return d->value;
}
const BaseAddressIds &Transaction::createdBy() const
{
    return d->createdBy;
}
const TransactionReference &Transaction::reference() const
{
    return d->reference;
}
const QList<TransactionLog> &Transaction::logs() const
{
    return d->logs;
}
const TransactionContract &Transaction::contractualParty() const
{
    return d->contractualParty;
}
const BaseAddress &Transaction::sender() const
{
    return d->sender;
}
const BaseAddress &Transaction::altDeparture() const
{
    return d->altDeparture;
}
const Transporter &Transaction::transporter() const
{
    return d->transporter;
}
const BaseAddress &Transaction::receiver() const
{
    return d->receiver;
}
const BaseAddress &Transaction::altArrival() const
{
    return d->altArrival;
}
const QList<ItemContents> &Transaction::content() const
{
    return d->content;
}
const QList<Transaction> &Transaction::linkedShipments() const
{
    return d->linkedShipments;
}
const QList<TransactionCC> &Transaction::cc() const
{
    return d->cc;
}
const QList<Attachment> &Transaction::attachments() const
{
    return d->attachments;
}
const std::optional<Transaction> &Transaction::previousState() const
{
    return d->previousState;
}
const QList<TransactionPermissions> &Transaction::permissions() const
{
    return d->permissions;
}
const QList<TransactionRoles> &Transaction::roles() const
{
    return d->roles;
}

// The type alone is enough to make a transaction empty, so a link known only by its id counts as
// empty although id() returns that id.
bool Transaction::isEmpty() const
{
    return (d->id.isEmpty() && d->date.isEmpty()) || d->type == TransactionTypes::placeholder;
}

bool Transaction::isNotEmpty() const
{
    return !isEmpty();
}

// Looks for "new" in lower case anywhere in the id, which covers the "new_" ids made by create(),
// and so placeholders too.
bool Transaction::isNew() const
{
    return d->id.contains(u"new"_s);
}

// Answers true as soon as one of sender, receiver or content is absent: with both parties known
// but no goods, a reload is still needed.
bool Transaction::needsReload() const
{
    // These cases come first because drafts and transactions with a made-up or empty id usually
    // lack parties or goods and would otherwise ask for a reload.
    if (d->status == TransactionStatuses::drafted || isNew() || d->id.isEmpty())
        return false;
    // A list reply leaves out parties and goods; a transaction that has them is complete.
    return !(d->sender.isNotEmpty() && d->receiver.isNotEmpty() && !d->content.isEmpty());
}

// The permission behind this question is called accept. The list is filled from the record's "_me"
// member when a transaction is read, and the copying factories carry it over unchanged.
bool Transaction::canApprove() const
{
    return d->permissions.contains(TransactionPermissions::accept);
}
bool Transaction::canConfirm() const
{
    return d->permissions.contains(TransactionPermissions::confirm);
}
bool Transaction::canComplete() const
{
    return d->permissions.contains(TransactionPermissions::complete);
}
bool Transaction::canTransit() const
{
    return d->permissions.contains(TransactionPermissions::toTransit);
}
bool Transaction::canCorrect() const
{
    return d->permissions.contains(TransactionPermissions::correct);
}
bool Transaction::canDelete() const
{
    // The enumerator ends in an underscore because delete is a C++ keyword.
    return d->permissions.contains(TransactionPermissions::delete_);
}
bool Transaction::hasLinkedTransactions() const
{
    return !d->linkedShipments.isEmpty();
}
bool Transaction::hasCmrbol() const
{
    return !d->cmrbol.isEmpty();
}
bool Transaction::hasNote() const
{
    return !d->note.isEmpty();
}
bool Transaction::hasOrderNumber() const
{
    return !d->orderNumber.isEmpty();
}
bool Transaction::hasTransportNumber() const
{
    return !d->transportNumber.isEmpty();
}
bool Transaction::hasTransportStopNumber() const
{
    return !d->transportStopNumber.isEmpty();
}

// Empty when the stored text names no day; dateTime() hides that case behind the current time.
std::optional<DateTime> Transaction::parsedDate() const
{
    return readDate(d->date);
}

namespace {

// Accepts only the digits 0 to 9. QChar::isDigit() would also let digits of other scripts through.
bool isDigits(QStringView text, qsizetype count)
{
    return text.size() == count
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The time after the "T" of a date-time text: hours and minutes, seconds and a fraction where
// given, and a zone ("Z", "+02:00") where the cell carried one.
bool isTimeOfDay(QStringView time)
{
    if (time.endsWith(u'Z'))
        time.chop(1);
    else if (time.size() > 6 && (time[time.size() - 6] == u'+' || time[time.size() - 6] == u'-')) {
        // The zone takes six characters, sign included: in "14:30+02:00" the sign is at index 5
        // and "02:00" is checked here. The size test above keeps that index valid and leaves text
        // in front of the zone.
        const QStringView zone = time.last(5);
        if (!isDigits(zone.first(2), 2) || zone[2] != u':' || !isDigits(zone.last(2), 2))
            return false;
        time.chop(6);
    }
    // The size comes first, as the fixed positions of "HH:mm" are read without further checks.
    if (time.size() < 5 || !isDigits(time.first(2), 2) || time[2] != u':'
        || !isDigits(time.sliced(3, 2), 2))
        return false;
    const int hours = time.first(2).toInt();
    const int minutes = time.sliced(3, 2).toInt();
    // Hours end at 23, so "24:00" is refused.
    if (hours > 23 || minutes > 59)
        return false;
    // For "14:30:05.123" the rest is ":05.123"; for "14:30" it is empty, and seconds are not
    // required.
    QStringView rest = time.sliced(5);
    if (rest.isEmpty())
        return true;
    if (rest.size() < 3 || rest[0] != u':' || !isDigits(rest.sliced(1, 2), 2)
        || rest.sliced(1, 2).toInt() > 59)
        return false;
    rest = rest.sliced(3);
    if (rest.isEmpty())
        return true;
    // A point needs at least one digit after it, with no upper limit: ".5" and ".123456" pass, "."
    // alone does not.
    return rest.size() >= 2 && rest[0] == u'.' && isDigits(rest.sliced(1), rest.size() - 1);
}

} // namespace

// Reads "dd-MM-yyyy", "yyyy-MM-dd" and the latter followed by "T" and a time. Any other text gives
// no value rather than a guess.
std::optional<DateTime> Transaction::readDate(const QString &text)
{
    // A cell in a format with a time reads as "yyyy-MM-ddTHH:mm:ss": the day is the part
    // before the "T". Its time says nothing about the day, but must be a time, so that no other
    // text is half read.
    if (const qsizetype t = text.indexOf(u'T'); t >= 0) {
        // A "T" at index 10 guarantees that index 4 exists, and a dash there means the year comes
        // first. "16-05-2024T10:00" has a 5 at that place and is refused.
        if (t != 10 || text.at(4) != u'-' || !isTimeOfDay(QStringView(text).sliced(t + 1)))
            return std::nullopt;
        // The text before the first "T" holds no further "T", so this call goes one level deep and
        // takes the plain path below.
        const std::optional<DateTime> day = readDate(text.first(t));
        // A cell of a time alone is dated on the first day the sheet counts from (1899-12-30
        // or -31): that is no day of a shipment.
        if (!day || day->year() < 1900)
            return std::nullopt;
        return day;
    }
    const QStringList parts = text.split(u'-');
    // Only digits: a number reader would take " 5" or "+5", and a text with a time or a word
    // after it ("16-05-2024 noon") must not be half read.
    const auto digitsOnly = [](const QString &part) {
        // At most four digits also means that the conversions to int below cannot overflow. An
        // empty part, as in "16--2024", fails here.
        return !part.isEmpty() && part.size() <= 4
            && std::all_of(
                part.cbegin(), part.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (parts.size() != 3 || !std::all_of(parts.cbegin(), parts.cend(), digitsOnly))
        return std::nullopt;
    // Starts from year-month-day and swaps the ends when the first part is not four digits long.
    // "2024-05-16" keeps 0 and 2; "16-05-2024" gets year part 2 and day part 0; "16-05-24" has no
    // four-digit year and is refused.
    qsizetype yearPart = 0;
    qsizetype dayPart = 2;
    if (parts[0].size() != 4) {
        if (parts[2].size() != 4)
            return std::nullopt;
        yearPart = 2;
        dayPart = 0;
    }
    bool yearOk = false;
    bool monthOk = false;
    bool dayOk = false;
    const int year = parts[yearPart].toInt(&yearOk);
    const int month = parts[1].toInt(&monthOk);
    const int day = parts[dayPart].toInt(&dayOk);
    // A day the calendar does not have (31-02-2024) names no day either.
    if (!yearOk || !monthOk || !dayOk || !isDayOfCalendar(year, month, day))
        return std::nullopt;
    return DateTime::utc(year, month, day);
}

// An unreadable or empty date gives the current time, so use parsedDate() where a missing date
// matters.
DateTime Transaction::dateTime() const
{
    return parsedDate().value_or(DateTime::now());
}

// Flattens the goods one level deep, each line followed by its direct children, and keeps the
// first appearance of each. Line A with child B, followed by B itself, gives A, B, B and then A,
// B.
QList<ItemContents> Transaction::getUniqueItemContents() const
{
    QList<ItemContents> all;
    for (const ItemContents &line : d->content) {
        all << line;
        all << line.children();
    }
    // Lines have no value equality: a line repeats only as the same object.
    QList<ItemContents> unique;
    unique.reserve(all.size());
    // as_const keeps the loop from detaching the list. The search through the kept lines makes the
    // cost grow with the square of their number.
    for (const ItemContents &line : std::as_const(all)) {
        const bool seen = std::any_of(unique.cbegin(), unique.cend(),
            [&line](const ItemContents &kept) { return kept.isSameObject(line); });
        if (!seen)
            unique << line;
    }
    return unique;
}

QString Transaction::toString() const
{
    return u"id = "_s + d->id + u" ("_s + enumNameView(d->type) + u'-' + enumNameView(d->status)
        + u") content rows: "_s + QString::number(d->content.size());
}
