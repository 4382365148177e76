/*
 * Models one item preference as an immutable record behind a shared pointer, and tests whether
 * codes fall within a preference's range. fromJson picks the variant by which pair of keys is
 * present, and that variant's constructor fills a Data before the base class takes it as const.
 * The specific type is lost once the value is passed on as an ItemPreference; Data::kind remembers
 * it, so asName and asRange can hand the same data back under the specific type. A range's
 * constructor also settles which comparisons its bounds allow, and the isIn tests check those
 * flags before touching the bounds.
 */
#include "qor_entities/item_preference.h"

#include "entity_reading_p.h"
#include "shared_texts_p.h"

#include <QtGlobal>

#include <compare>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Range codes are compared as integers of any length: unique-id blocks are often longer than
// any machine integer, and a wrapped value would put codes in the wrong block.
struct BigInteger
{
    bool negative = false;
    // Magnitude in base 10^9, least significant limb first, no leading zero limbs.
    std::vector<quint32> limbs;
};

constexpr quint32 kLimbBase = 1000000000;

// Gives -1 for a character that is no hexadecimal digit, on which parseInteger rejects the whole
// text.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Accepts ASCII 0 to 9 only. QChar::isDigit would also accept digits of other scripts, and
// subtracting u'0' from those in parseInteger would give wrong values.
bool isDecimalDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Turns the number in limbs into number * factor + addend, from the lowest limb up. The 64-bit
// value cannot overflow, as a limb stays below 10^9 and the factor below 2^32. For example, limb
// 999999999 with factor 16 and addend 15 gives 15999999999: the limb stays 999999999 and the carry
// 15 becomes a new limb.
void multiplyAdd(std::vector<quint32> &limbs, quint32 factor, quint32 addend)
{
    quint64 carry = addend;
    for (quint32 &limb : limbs) {
        const quint64 value = quint64(limb) * factor + carry;
        limb = quint32(value % kLimbBase);
        carry = value / kLimbBase;
    }
    // Zero is an empty vector, so the first non-zero digit creates the first limb here and leading
    // zeros add none.
    while (carry) {
        limbs.push_back(quint32(carry % kLimbBase));
        carry /= kLimbBase;
    }
}

// Optional blanks, an optional sign, then decimal digits or "0x" and hexadecimal digits,
// then optional blanks.
std::optional<BigInteger> parseInteger(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].isSpace())
        ++begin;
    while (end > begin && text[end - 1].isSpace())
        --end;
    QStringView body = text.sliced(begin, end - begin);
    BigInteger result;
    if (!body.isEmpty() && (body.front() == u'+' || body.front() == u'-')) {
        result.negative = body.front() == u'-';
        body = body.sliced(1);
    }
    // The sign is already cut off, so "-0x1F" reads as -31. The prefix must be lower case: "0X1F"
    // goes to the decimal branch and fails at the X.
    if (body.startsWith(u"0x")) {
        body = body.sliced(2);
        if (body.isEmpty())
            return std::nullopt;
        for (QChar c : body) {
            const int digit = hexValue(c);
            if (digit < 0)
                return std::nullopt;
            multiplyAdd(result.limbs, 16, quint32(digit));
        }
    } else {
        // Blank text or a lone sign ends here, so a code without digits has no value rather than
        // the value zero.
        if (body.isEmpty())
            return std::nullopt;
        for (QChar c : body) {
            if (!isDecimalDigit(c))
                return std::nullopt;
        }
        // Nine decimal digits make one limb, taken from the least significant end.
        for (qsizetype chunkEnd = body.size(); chunkEnd > 0; chunkEnd -= 9) {
            // "12345678901" gives 345678901 first and then 12; only the last chunk taken can be
            // shorter than nine digits.
            const qsizetype chunkBegin = qMax<qsizetype>(0, chunkEnd - 9);
            quint32 limb = 0;
            for (qsizetype i = chunkBegin; i < chunkEnd; ++i)
                limb = limb * 10 + quint32(body[i].unicode() - u'0');
            result.limbs.push_back(limb);
        }
    }
    // "000000000005" arrives here as limbs 5 and 0. The upper zero has to go because
    // compareMagnitude takes the number with more limbs as the larger one.
    while (!result.limbs.empty() && result.limbs.back() == 0)
        result.limbs.pop_back();
    // "-0" must equal "0", but the comparison looks at the sign first, so zero is kept
    // non-negative.
    if (result.limbs.empty())
        result.negative = false;
    return result;
}

std::strong_ordering compareMagnitude(const BigInteger &a, const BigInteger &b)
{
    if (a.limbs.size() != b.limbs.size())
        return a.limbs.size() <=> b.limbs.size();
    // Starts at the most significant limb, where the first difference decides. The test comes
    // before the decrement, so the unsigned index reaches 0 without wrapping.
    for (std::size_t i = a.limbs.size(); i-- > 0;) {
        if (a.limbs[i] != b.limbs[i])
            return a.limbs[i] <=> b.limbs[i];
    }
    return std::strong_ordering::equal;
}

std::strong_ordering operator<=>(const BigInteger &a, const BigInteger &b)
{
    if (a.negative != b.negative)
        return a.negative ? std::strong_ordering::less : std::strong_ordering::greater;
    // For two negative numbers the larger magnitude is the smaller number, hence the swap: -5
    // against -3 compares 3 with 5 and gives less.
    return a.negative ? compareMagnitude(b, a) : compareMagnitude(a, b);
}

// Both bounds belong to the range. If low is greater than high, no value is inside.
bool isBetween(const BigInteger &low, const BigInteger &value, const BigInteger &high)
{
    return (low <=> value) <= 0 && (value <=> high) <= 0;
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (isDecimalDigit(c))
            digits += c;
    }
    return digits;
}

// Keeps everything that is not an ASCII digit, so blanks and dashes count as well: "AB-12" gives
// "AB-". Together with digitsOf it splits a code into a part that must match and a part that is
// compared as a number.
QString lettersOf(const QString &text)
{
    QString letters;
    for (QChar c : text) {
        if (!isDecimalDigit(c))
            letters += c;
    }
    return letters;
}

} // namespace

namespace {

// When isNumericalRange is set, from and to hold values; when isAlphaNumericalRange is set,
// digitsFrom and digitsTo do. The range tests dereference them on the strength of these flags.
struct RangeData
{
    QString idFrom;
    QString idTo;
    bool isNumericalRange = false;
    bool isAlphaNumericalRange = false;
    bool isRange = false;
    // The bounds parsed once, so testing a code parses only the code.
    std::optional<BigInteger> from;
    std::optional<BigInteger> to;
    std::optional<BigInteger> digitsFrom;
    std::optional<BigInteger> digitsTo;
    QString lettersFrom;
};

// What a preference that is not a range reads as its range.
const RangeData &noRange()
{
    // Static because idFrom and idTo return references into it, which must outlive the call.
    static const RangeData none;
    return none;
}

} // namespace

// Most preferences are names; only a range holds the range's fields, in an allocation of its
// own.
struct ItemPreference::Data
{
    Kind kind = Kind::plain;
    QString id;
    QString language;
    QString translation;
    std::unique_ptr<const RangeData> range;

    [[nodiscard]] const RangeData &rangeData() const { return range ? *range : noRange(); }
};

ItemPreference::ItemPreference(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

ItemPreference ItemPreference::placeholder()
{
    static const ItemPreference value(std::make_shared<const Data>());
    return value;
}

ItemPreference ItemPreference::fromJson(const Json &record)
{
    using namespace json_read;
    // The first matching pair of keys wins, so a record with both range and name keys becomes a
    // range. A record matching no pair falls through to a plain preference.
    if (has(record, "idFrom") && has(record, "idTo")) {
        const QString id = requiredText(record, "_id");
        return ItemPreferenceRange(id, optionalText(record, "idFrom"),
                                   optionalText(record, "idTo"));
    }
    // Values read and dropped are still checked: a key holding the wrong kind of value throws, and
    // the record is not accepted.
    if (has(record, "barcodePrefix") && has(record, "tagIdentifier")) {
        const QString id = requiredText(record, "_id");
        (void)optionalInteger(record, "duration");
        (void)optionalText(record, "barcodePrefix");
        (void)optionalText(record, "tagIdentifier");
        return ItemPreferenceRfid(id);
    }
    if (has(record, "language") && has(record, "translation")) {
        const QString id = requiredText(record, "_id");
        (void)optionalInteger(record, "duration");
        // Names repeat across a company's items: the same few languages and item names.
        return ItemPreferenceName(id, shared_texts::optionalText(record, "language"),
            shared_texts::optionalText(record, "translation"));
    }
    auto data = std::make_shared<Data>();
    data->id = requiredText(record, "_id");
    (void)optionalInteger(record, "duration");
    return ItemPreference(std::move(data));
}

ItemPreference ItemPreference::fromDynamic(const Json &value)
{
    return entity_reading::readRecord<std::exception>(value, &fromJson, &placeholder,
        entity_reading::withRecord(u"Can not parse item preference data: \""_s));
}

ItemPreference::Kind ItemPreference::kind() const
{
    return d->kind;
}

const QString &ItemPreference::id() const
{
    return d->id;
}

bool ItemPreference::isRange() const
{
    return d->rangeData().isRange;
}

std::optional<ItemPreferenceName> ItemPreference::asName() const
{
    if (d->kind != Kind::name)
        return std::nullopt;
    return ItemPreferenceName(d);
}

std::optional<ItemPreferenceRange> ItemPreference::asRange() const
{
    // Without this check another kind would pass as a range whose bounds are the empty ones of
    // noRange.
    if (d->kind != Kind::range)
        return std::nullopt;
    return ItemPreferenceRange(d);
}

ItemPreferenceName::ItemPreferenceName(const QString &id, const QString &language,
                                       const QString &translation)
    : ItemPreference([&] {
        auto data = std::make_shared<Data>();
        data->kind = Kind::name;
        data->id = id;
        data->language = language;
        data->translation = translation;
        return data;
    }())
{
}

ItemPreferenceName ItemPreferenceName::defaultTranslation(const QString &translation)
{
    return ItemPreferenceName(u"0"_s, u"en"_s, translation);
}

const QString &ItemPreferenceName::language() const
{
    return d->language;
}

const QString &ItemPreferenceName::translation() const
{
    return d->translation;
}

ItemPreferenceRange::ItemPreferenceRange(
    const QString &id, const QString &idFrom, const QString &idTo)
    : ItemPreference([&] {
        auto range = std::make_unique<RangeData>();
        range->idFrom = idFrom;
        range->idTo = idTo;
        range->from = parseInteger(idFrom);
        range->to = parseInteger(idTo);
        // The bounds are parsed a second time from their digits alone, so "AB100" has no value in
        // from but 100 in digitsFrom.
        range->digitsFrom = parseInteger(digitsOf(idFrom));
        range->digitsTo = parseInteger(digitsOf(idTo));
        range->lettersFrom = lettersOf(idFrom);
        range->isNumericalRange = range->from && range->to;
        // "AB100" to "AB200" qualifies, "AB100" to "AC200" does not. Plain "100" to "200" sets
        // both flags, as the letters are empty on both sides, while "-5" to "5" is numerical only
        // because the dash counts as a letter.
        range->isAlphaNumericalRange
            = range->digitsFrom && range->digitsTo && range->lettersFrom == lettersOf(idTo);
        range->isRange = !idFrom.isEmpty() && !idTo.isEmpty()
            && (range->isNumericalRange || range->isAlphaNumericalRange);
        auto data = std::make_shared<Data>();
        data->kind = Kind::range;
        data->id = id;
        data->range = std::move(range);
        return data;
    }())
{
}

const QString &ItemPreferenceRange::idFrom() const
{
    return d->rangeData().idFrom;
}

const QString &ItemPreferenceRange::idTo() const
{
    return d->rangeData().idTo;
}

bool ItemPreferenceRange::isNumericalRange() const
{
    return d->rangeData().isNumericalRange;
}

bool ItemPreferenceRange::isAlphaNumericalRange() const
{
    return d->rangeData().isAlphaNumericalRange;
}

bool ItemPreferenceRange::isInNumericalRange(const QString &code) const
{
    const RangeData &range = d->rangeData();
    if (!range.isNumericalRange)
        return false;
    const std::optional<BigInteger> value = parseInteger(code);
    return value && isBetween(*range.from, *value, *range.to);
}

bool ItemPreferenceRange::isInAlphanumericalRange(const QString &code) const
{
    const RangeData &range = d->rangeData();
    if (!range.isAlphaNumericalRange)
        return false;
    // For the range "AB100" to "AB200", "AB0150" is inside, since its digits compare as 150;
    // "AC150" fails on the letters and "AB" has no digits to compare.
    const std::optional<BigInteger> value = parseInteger(digitsOf(code));
    if (!value || lettersOf(code) != range.lettersFrom)
        return false;
    return isBetween(*range.digitsFrom, *value, *range.digitsTo);
}

ItemPreferenceRfid::ItemPreferenceRfid(const QString &id)
    : ItemPreference([&] {
        auto data = std::make_shared<Data>();
        data->kind = Kind::rfid;
        data->id = id;
        return data;
    }())
{
}
