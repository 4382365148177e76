#pragma once

#include <qor_status_progress/status_track_view.h>

/// The track of a disputed transaction: the dispute, then the completion still ahead.
class DisputedPath final : public StatusTrackView
{
    Q_OBJECT
public:
    DisputedPath(const TextStyle &textStyle, const ColorMap &colorMap, const QString &firstLabel,
        const QString &secondLabel, QWidget *parent = nullptr);
};
