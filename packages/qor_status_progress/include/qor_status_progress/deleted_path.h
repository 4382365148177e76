#pragma once

#include <qor_status_progress/status_track_view.h>

/// The track of a deleted or rejected transaction: one red stop.
class DeletedPath final : public StatusTrackView
{
    Q_OBJECT
public:
    DeletedPath(const TextStyle &textStyle, const ColorMap &colorMap, const QString &label,
        QWidget *parent = nullptr);
};
