/*
 * Composes the stamp text: the local time of signing and, after a blank line, latitude and
 * longitude. coordinateText deals with NaN and the infinities, then chooses fixed or scientific
 * notation by magnitude.
 */
#include <qor_modals/signature_stamp.h>

#include <qor_core_support/date_time.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

QString shortest(double value, std::chars_format format)
{
    std::array<char, 64> buffer {};
    // Without a precision, to_chars writes the fewest digits that read back as the same double,
    // whatever the locale.
    const auto [end, error]
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    if (error != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

// "5e-07" → "5e-7", "1e+21" stays: the exponent carries no leading zeros.
QString trimExponent(const QString &text)
{
    const qsizetype e = text.indexOf(u'e');
    if (e < 0)
        return text;
    qsizetype digits = e + 1;
    if (digits < text.size() && (text[digits] == u'-' || text[digits] == u'+'))
        ++digits;
    qsizetype firstNonZero = digits;
    // Stops before the last character, so an exponent of zeros alone keeps one digit.
    while (firstNonZero < text.size() - 1 && text[firstNonZero] == u'0')
        ++firstNonZero;
    return text.left(digits) + text.mid(firstNonZero);
}

} // namespace

QString coordinateText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const double magnitude = std::fabs(value);
    // Zero is left out, or it would be written with an exponent instead of as "0.0".
    if (magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21))
        return trimExponent(shortest(value, std::chars_format::scientific));
    QString text = shortest(value, std::chars_format::fixed);
    // Whole numbers keep a decimal place: 52 becomes "52.0", while 52.5 stays as it is.
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QString signatureStampText(const DateTime &time, const std::optional<GeoPosition> &position)
{
    // A missing position is written out as the word null, twice.
    const QString latitude = position ? coordinateText(position->latitude) : QStringLiteral("null");
    const QString longitude
        = position ? coordinateText(position->longitude) : QStringLiteral("null");
    return QStringLiteral("Signed ") + time.toLocal().toString() + QStringLiteral(" \n\n")
        + latitude + u' ' + longitude;
}
