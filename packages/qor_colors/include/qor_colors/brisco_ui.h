#pragma once

#include <qor_interfaces/app_colors.h>

/// A single-colour dark green scheme: its one swatch serves as the accent too.
class BriscoAppColors final : public AppColors
{
public:
    [[nodiscard]] Swatch primaryScheme() const override;
};
