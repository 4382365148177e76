#pragma once

#include <qor_interfaces/app_colors.h>

/// A teal scheme that only sets its primary swatch; the swatch's value is the colour it is
/// made with and every other shade is fixed.
class ZupAppColors final : public AppColors
{
public:
    static constexpr QRgb defaultPrimary = 0xFF008A76;

    explicit ZupAppColors(QRgb primary = defaultPrimary);

    [[nodiscard]] QRgb primary() const { return _primary; }
    [[nodiscard]] Swatch primaryScheme() const override;

private:
    QRgb _primary;
};
