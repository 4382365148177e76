#pragma once

#include <qor_interfaces/app_colors.h>

/// A single-colour teal scheme over a warm off-white surface: its one swatch serves as the accent
/// too.
class KelvoAppColors final : public AppColors
{
public:
    [[nodiscard]] Swatch primaryScheme() const override;
};
