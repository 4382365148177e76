#pragma once

#include <qor_status_progress/status_track_view.h>

/// Created, then reached (accepted or completed), on the theme's surface tint.
class TwoStopsPath final : public StatusTrackView
{
    Q_OBJECT
public:
    TwoStopsPath(const TextStyle &textStyle, const ColorMap &colorMap, const QStringList &labels,
        bool isCreated, bool isReached, QWidget *parent = nullptr);

    [[nodiscard]] QColor background() const override;

    const bool isCreated;
    const bool isReached;
};
