/*
 * Fixes the track to two stops, the first in the alert colour and the second inactive.
 */
#include <qor_status_progress/disputed_path.h>

DisputedPath::DisputedPath(const TextStyle &textStyle, const ColorMap &colorMap,
    const QString &firstLabel, const QString &secondLabel, QWidget *parent)
    : StatusTrackView(
        textStyle, colorMap, {firstLabel, secondLabel}, disputedTrackColors(colorMap), parent)
{ }
