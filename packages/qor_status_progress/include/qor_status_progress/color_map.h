#pragma once

#include <QColor>

/// The five colours a status track draws with.
struct ColorMap
{
    QColor inTransitColor; ///< stops reached while in transit
    QColor inactiveColor; ///< stops, lines and labels still ahead
    QColor alertColor; ///< deleted, rejected and disputed
    QColor createdColor; ///< the first stop of a created transaction
    QColor completedColor; ///< stops reached when completed or accepted

    friend bool operator==(const ColorMap &, const ColorMap &) = default;
};

/// The one map every status track of the application is drawn with.
[[nodiscard]] const ColorMap &statusColorMap();
