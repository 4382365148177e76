#pragma once

#include <qor_status_progress/status_track_view.h>

/// Created, in transit, completed: the track of a shipment.
class ThreeStopsPath final : public StatusTrackView
{
    Q_OBJECT
public:
    ThreeStopsPath(const TextStyle &textStyle, const ColorMap &colorMap, const QStringList &labels,
        bool isCreated, bool isInTransit, bool isCompleted, QWidget *parent = nullptr);

    const bool isCreated;
    const bool isInTransit;
    const bool isCompleted;
};
