#pragma once

#include <QColor>
#include <QRgb>

#include <array>

/// A colour with ten shades keyed 50, 100, 200 … 900, lightest first. The swatch's own value
/// is its shade 500 by convention, though a scheme may give it any value.
class Swatch
{
public:
    static constexpr std::array<int, 10> keys {50, 100, 200, 300, 400, 500, 600, 700, 800, 900};

    Swatch() = default;
    /// `shades` in the order of `keys`.
    Swatch(QRgb value, const std::array<QRgb, 10> &shades);

    [[nodiscard]] QRgb value() const { return _value; }
    [[nodiscard]] QColor color() const { return QColor::fromRgba(_value); }
    /// The shade of `key` (one of `keys`); throws std::out_of_range for any other key.
    [[nodiscard]] QRgb shade(int key) const;
    [[nodiscard]] QColor operator[](int key) const { return QColor::fromRgba(shade(key)); }
    [[nodiscard]] const std::array<QRgb, 10> &shades() const { return _shades; }

    friend bool operator==(const Swatch &, const Swatch &) = default;

private:
    QRgb _value = 0;
    std::array<QRgb, 10> _shades {};
};

/// A colour scheme of the kit: the swatches and plain colours the theme builder turns into the
/// application's theme. A scheme defines its primary swatch; the rest falls back to the
/// defaults below.
class AppColors
{
public:
    virtual ~AppColors();

    [[nodiscard]] virtual Swatch primaryScheme() const = 0;
    /// The primary swatch unless the scheme has an accent of its own.
    [[nodiscard]] virtual Swatch secondaryScheme() const;
    /// The primary swatch unless the scheme has a third swatch.
    [[nodiscard]] virtual Swatch tertiaryScheme() const;
    /// 0xFFF5F5F5 unless the scheme says otherwise.
    [[nodiscard]] virtual QColor backgroundColor() const;
    /// 0xFFE65050 unless the scheme says otherwise.
    [[nodiscard]] virtual QColor errorColor() const;

protected:
    AppColors() = default;
    AppColors(const AppColors &) = default;
    AppColors &operator=(const AppColors &) = default;
};
