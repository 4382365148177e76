#pragma once

#include <qor_interfaces/app_colors.h>

/// A single-colour dark green scheme: the accent swatch serves as the primary one too.
class BriscoAppColors final : public AppColors
{
public:
    [[nodiscard]] Swatch primaryScheme() const override;
    [[nodiscard]] Swatch secondaryScheme() const override;
};
