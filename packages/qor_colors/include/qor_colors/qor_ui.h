#pragma once

#include <qor_interfaces/app_colors.h>

/// The dashboard's own scheme: the violet primary and accent over a light grey canvas. The one
/// scheme the application builds its theme from.
class QorAppColors final : public AppColors
{
public:
    [[nodiscard]] Swatch primaryScheme() const override;
    [[nodiscard]] Swatch secondaryScheme() const override;
    [[nodiscard]] QColor backgroundColor() const override;
    [[nodiscard]] QColor errorColor() const override;
};
