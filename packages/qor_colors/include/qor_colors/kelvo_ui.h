#pragma once

#include <qor_interfaces/app_colors.h>

/// A single-colour teal scheme over a warm off-white surface: the accent swatch serves as the
/// primary one too.
class KelvoAppColors final : public AppColors
{
public:
    [[nodiscard]] Swatch primaryScheme() const override;
    [[nodiscard]] Swatch secondaryScheme() const override;
};
