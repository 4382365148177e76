#pragma once

#include <qor_status_progress/color_map.h>
#include <qor_status_progress/status_painter.h>

#include <QList>
#include <QString>
#include <QStringList>

/// The four tracks a transaction's status can show.
enum class StatusTrackKind { deleted, disputed, threeStops, twoStops };

/// The track a status word shows, the translation keys of its labels and its flags. The flags
/// that a kind does not use stay false.
struct StatusTrackChoice
{
    StatusTrackKind kind = StatusTrackKind::twoStops;
    QStringList labelKeys;
    bool isCreated = false;
    bool isInTransit = false; ///< three stops only
    bool isCompleted = false; ///< three stops only
    bool isReached = false; ///< two stops only

    friend bool operator==(const StatusTrackChoice &, const StatusTrackChoice &) = default;
};

/// Chooses the track for `status` (the status word as the editor holds it, compared exactly,
/// case included) under `typeKey`, the prefix of the label keys that also tells the kind of
/// transaction ("...shipment..." has three stops, "...request..." waits for acceptance).
[[nodiscard]] StatusTrackChoice chooseStatusTrack(const QString &status, const QString &typeKey);

/// The colours of one track: one painter per stop, left to right, and one colour per label.
struct StatusTrackColors
{
    QList<StatusPainter> stops;
    QList<QColor> labelColors;

    friend bool operator==(const StatusTrackColors &, const StatusTrackColors &) = default;
};

[[nodiscard]] StatusTrackColors deletedTrackColors(const ColorMap &colors);
[[nodiscard]] StatusTrackColors disputedTrackColors(const ColorMap &colors);
[[nodiscard]] StatusTrackColors threeStopsTrackColors(
    const ColorMap &colors, bool isCreated, bool isInTransit, bool isCompleted);
[[nodiscard]] StatusTrackColors twoStopsTrackColors(
    const ColorMap &colors, bool isCreated, bool isReached);
