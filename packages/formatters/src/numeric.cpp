#include <formatters/numeric.h>

#include <charconv>
#include <cmath>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar kNoBreakSpace = QChar(0x00A0);

// A non-negative number as the shortest decimal text that reads back as the same double:
// value = 0.d1d2d3… × 10^point. Rounding works on these digits, so 2.675 rounds as the user
// reads it (to 2,68), not as its binary neighbour 2.67499999… would.
struct Decimal
{
    std::string digits; // no leading zeros; empty for zero
    int point = 0; // digits before the decimal point (may be ≤ 0 or past the end)

    static Decimal of(double magnitude)
    {
        Decimal d;
        if (magnitude == 0.0)
            return d;
        char text[64];
        const auto result
            = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
        const std::string s(text, result.ptr);
        const size_t e = s.find('e');
        for (size_t i = 0; i < e; ++i) {
            if (s[i] != '.')
                d.digits.push_back(s[i]);
        }
        d.point = std::stoi(s.substr(e + 1)) + 1;
        d.trim();
        return d;
    }

    [[nodiscard]] bool isZero() const { return digits.empty(); }
    [[nodiscard]] int integerDigits() const { return isZero() ? 0 : std::max(point, 0); }

    // Keeps `keep` leading digits, rounding half away from zero.
    void roundToDigits(int keep)
    {
        if (keep >= static_cast<int>(digits.size()))
            return;
        if (keep < 0) {
            digits.clear();
            return;
        }
        const bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
        trim();
    }

    void roundToFraction(int fractionDigits) { roundToDigits(point + fractionDigits); }

    void trim()
    {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        if (digits.empty())
            point = 0;
    }

    [[nodiscard]] QString integerPart(QChar grouping = QChar()) const
    {
        const int count = integerDigits();
        if (count == 0)
            return u"0"_s;
        QString out;
        out.reserve(count + count / 3);
        for (int i = 0; i < count; ++i) {
            if (!grouping.isNull() && i > 0 && (count - i) % 3 == 0)
                out.append(grouping);
            out.append(QLatin1Char(i < static_cast<int>(digits.size()) ? digits[i] : '0'));
        }
        return out;
    }

    // At least `minimum` fraction digits (zero-padded), and every significant one.
    [[nodiscard]] QString fractionPart(int minimum = 0) const
    {
        QString out;
        const int size = static_cast<int>(digits.size());
        // Fraction digits start at index `point`; a negative index is a leading zero.
        for (int index = point; index < std::max(size, point + minimum); ++index)
            out.append(QLatin1Char(index >= 0 && index < size ? digits[index] : '0'));
        return out;
    }
};

QString nonFinite(double value)
{
    if (std::isnan(value))
        return u"NaN"_s;
    return value < 0 ? u"-∞"_s : u"∞"_s;
}

// Three significant digits, or the whole number once it has three integer digits.
void roundCompact(Decimal &d)
{
    if (d.integerDigits() >= 3)
        d.roundToFraction(0);
    else
        d.roundToDigits(3);
}

// The compact number and its unit exponent (0, 6 or 12). A value that rounds up to the next
// unit is written in it: 999999.5 is "1 M", not "1000000".
QString compactNumber(double value, int &unit)
{
    const Decimal exact = Decimal::of(std::abs(value));
    const int digits = exact.integerDigits();
    unit = digits > 12 ? 12 : digits > 6 ? 6 : 0;
    Decimal d;
    for (;;) {
        d = exact;
        d.point -= unit;
        roundCompact(d);
        // Rounding can carry into the next unit (999999.5 → 1000000): write it in that unit.
        if (unit < 12 && d.integerDigits() > 6) {
            unit = unit == 0 ? 6 : 12;
            continue;
        }
        break;
    }
    const QString fraction = d.fractionPart();
    const QString number = fraction.isEmpty() ? d.integerPart() : d.integerPart() % u',' % fraction;
    return (value < 0 && !d.isZero()) ? u'-' % number : number;
}

QString unitText(int unit, CompactStyle style)
{
    if (unit == 0)
        return {};
    if (style == CompactStyle::Short)
        return kNoBreakSpace % (unit == 6 ? u"M"_s : u"B"_s);
    return kNoBreakSpace % (unit == 6 ? u"milioi"_s : u"bilioi"_s);
}

} // namespace

QString formatCompact(double value, CompactStyle style)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    int unit = 0;
    const QString number = compactNumber(value, unit);
    return number % unitText(unit, style);
}

QString formatCompactCurrency(double value, const QString &symbol)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    return formatCompact(value, CompactStyle::Short) % kNoBreakSpace % symbol;
}

QString formatCurrency(double value, const QString &symbol)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    Decimal d = Decimal::of(std::abs(value));
    d.roundToFraction(2);
    const QString amount = d.integerPart(u'.') % u',' % d.fractionPart(2);
    // A loss that rounds to nothing shows no sign.
    const QString sign = (value < 0 && !d.isZero()) ? u"-"_s : QString();
    return sign % symbol % amount % kNoBreakSpace;
}

QString formatDecimal(double value, const QString &symbol)
{
    const double magnitude = std::abs(value);
    if (magnitude > 999999)
        return symbol.isEmpty() ? formatCompact(value, CompactStyle::Short)
                                : formatCompactCurrency(value, symbol);
    if (!symbol.isEmpty())
        return formatCurrency(value, symbol);
    return formatCompact(value, CompactStyle::Long);
}
