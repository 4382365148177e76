/*
 * Fixes the track to one stop with one label, both in the alert colour.
 */
#include <qor_status_progress/deleted_path.h>

DeletedPath::DeletedPath(
    const TextStyle &textStyle, const ColorMap &colorMap, const QString &label, QWidget *parent)
    : StatusTrackView(textStyle, colorMap, {label}, deletedTrackColors(colorMap), parent)
{ }
