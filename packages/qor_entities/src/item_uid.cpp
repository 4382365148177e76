/*
 * Builds the records of single item units, each with an id, a code, a parent and a state, held as
 * shared immutable data. The other factories make one unit and get its id from
 * entity_ids::withUidSuffix, while appendNew makes many at once and writes ids and codes itself
 * from consecutive clock ticks. For that it asks the clock once for the whole run and steps a
 * decimal text from there, drawing its random numbers in blocks.
 */
#include "qor_entities/item_uid.h"

#include "entity_ids_p.h"
#include "qor_entities/item.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// The factories fill this by position, so the order of the fields matters: id, parentId and code
// are all QString, and swapping them would still compile.
struct ItemUid::Data
{
    QString id;
    QString parentId;
    QString code;
    UidStates state = UidStates::pending;
    ItemConditions condition = ItemConditions::whole;
    bool isInternal = false;
};

ItemUid::ItemUid(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

ItemUid ItemUid::fromCode(const QString &code, const ItemUidFromCodeArgs &args)
{
    return ItemUid(std::make_shared<const Data>(Data{entity_ids::withUidSuffix(code),
                                                     args.parentId, code, args.state,
                                                     args.condition, args.isInternal}));
}

namespace {

/// A count of the id clock as decimal digits, stepped by one in place: the units of a batch
/// take consecutive ticks, so each text is the last one plus one, not a conversion anew.
class DecimalTick
{
public:
    // A negative tick is taken as 0, because step handles digits only and knows no sign.
    explicit DecimalTick(qint64 tick)
        : _length(writeDecimal(_digits, std::max<qint64>(0, tick)))
    {
    }
    [[nodiscard]] const char16_t *digits() const { return _digits; }
    [[nodiscard]] int length() const { return _length; }
    void step()
    {
        // Trailing nines become zeros and the digit before them goes up by one: "1299" turns into
        // "1300".
        int at = _length - 1;
        while (at >= 0 && _digits[at] == u'9')
            _digits[at--] = u'0';
        if (at >= 0) {
            ++_digits[at];
            return;
        }
        // 99…9 + 1: one digit more.
        std::copy_backward(_digits, _digits + _length, _digits + _length + 1);
        // Reached only when all digits were nines: "999" has become "000", is shifted to make
        // room, and ends as "1000".
        _digits[0] = u'1';
        ++_length;
    }

private:
    // A qint64 has at most 19 digits, which leaves one place for the digit that step may add.
    char16_t _digits[20];
    int _length;
};

} // namespace

void ItemUid::appendNew(QList<ItemUid> &uids, qint64 count, const ItemUidFromCodeArgs &args)
{
    if (count <= 0)
        return;
    uids.reserve(uids.size() + count);
    // Two ticks a unit, the code's and the id's, as two calls of the clock would give.
    DecimalTick tick(IdClock::nextMicroseconds(2 * count));
    constexpr qint64 kBatch = 256;
    quint32 bits[kBatch];
    for (qint64 done = 0; done < count; done += kBatch) {
        // The last batch may be shorter: a count of 600 gives batches of 256, 256 and 88.
        const qint64 batch = std::min(kBatch, count - done);
        QRandomGenerator::global()->fillRange(bits, batch);
        for (qint64 i = 0; i < batch; ++i) {
            // "<code>-<the next tick>-<random>", the code being the tick's digits.
            char16_t text[20 + 1 + 20 + 1 + 4];
            // Kept before stepping, since the next tick can be one digit longer. With tick 999 the
            // code is "999" and the id starts with "999-1000-", so the code has to be cut at 3
            // characters.
            const int codeLength = tick.length();
            std::copy(tick.digits(), tick.digits() + codeLength, text);
            tick.step();
            int length = codeLength;
            text[length++] = u'-';
            std::copy(tick.digits(), tick.digits() + tick.length(), text + length);
            length += tick.length();
            // Moves past the id's tick, so the next unit's code starts on a fresh one.
            tick.step();
            text[length++] = u'-';
            // The buffer leaves four characters for this number, so uidRandomOf must stay below
            // 10000.
            length += writeDecimal(text + length, entity_ids::uidRandomOf(bits[i]));
            // Both strings copy their characters out of the buffer, which is written anew for the
            // next unit. The code is simply the start of the id.
            QString code(reinterpret_cast<const QChar *>(text), codeLength);
            QString id(reinterpret_cast<const QChar *>(text), length);
            uids.append(ItemUid(std::make_shared<const Data>(Data{std::move(id), args.parentId,
                                                                  std::move(code), args.state,
                                                                  args.condition,
                                                                  args.isInternal})));
        }
    }
}

ItemUid ItemUid::fromNumber(ItemConditions condition, qsizetype index, const QString &itemNumber,
                            const QString &parentId)
{
    return ItemUid(std::make_shared<const Data>(
        Data{entity_ids::withUidSuffix(QString::number(index)), parentId, itemNumber,
             UidStates::pending, condition, true}));
}

ItemUid ItemUid::fromItem(ItemConditions condition, qsizetype index, const Item &item,
                          const QString &parentId)
{
    // The code is at most the first eight characters of the item's name, so units of one item
    // share it; the index goes into the id instead.
    return ItemUid(std::make_shared<const Data>(
        Data{entity_ids::withUidSuffix(QString::number(index)), parentId,
             item.getName(QString()).left(8), UidStates::pending, condition, true}));
}

const QString &ItemUid::id() const
{
    return d->id;
}

const QString &ItemUid::parentId() const
{
    return d->parentId;
}

const QString &ItemUid::code() const
{
    return d->code;
}

UidStates ItemUid::state() const
{
    return d->state;
}

ItemConditions ItemUid::condition() const
{
    return d->condition;
}

bool ItemUid::isInternal() const
{
    return d->isInternal;
}

// Needs both id and code, whereas isEmpty needs both to be missing. A unit with just one of them
// is neither, so one test cannot replace the other by negation.
bool ItemUid::isNotEmpty() const
{
    return !d->id.isEmpty() && !d->code.isEmpty();
}

bool ItemUid::isEmpty() const
{
    return d->id.isEmpty() && d->code.isEmpty();
}

QString ItemUid::toString() const
{
    return u"itemUid{\""_s + d->code + u"\": "_s + enumNameView(d->state) + u'/'
        + enumNameView(d->condition) + u'-' + d->parentId + u'}';
}
