#pragma once

#include <qor_interfaces/app_colors.h>

/// A navy scheme with a green accent.
class TarnAppColors final : public AppColors
{
public:
    [[nodiscard]] Swatch primaryScheme() const override;
    [[nodiscard]] Swatch secondaryScheme() const override;
};
