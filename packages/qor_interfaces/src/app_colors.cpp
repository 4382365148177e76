/*
 * Finds a swatch's shade by its key and lets the secondary and tertiary schemes fall back on the
 * primary one.
 */
#include "qor_interfaces/app_colors.h"

#include <algorithm>
#include <stdexcept>
#include <string>

Swatch::Swatch(QRgb value, const std::array<QRgb, 10> &shades)
    : _value(value)
    , _shades(shades)
{ }

QRgb Swatch::shade(int key) const
{
    const auto it = std::find(keys.begin(), keys.end(), key);
    if (it == keys.end())
        throw std::out_of_range("a swatch has no shade " + std::to_string(key));
    // The position found in keys indexes _shades directly, so both must list their shades in the
    // same order.
    return _shades[std::size_t(it - keys.begin())];
}

AppColors::~AppColors() = default;

Swatch AppColors::secondaryScheme() const
{
    return primaryScheme();
}

Swatch AppColors::tertiaryScheme() const
{
    return primaryScheme();
}

QColor AppColors::backgroundColor() const
{
    return QColor::fromRgba(0xFFF5F5F5);
}

QColor AppColors::errorColor() const
{
    return QColor::fromRgba(0xFFE65050);
}
