/*
 * Colours a three-stop track from its flags and keeps them. In the base class call the names mean
 * the parameters, as the members are not yet initialised.
 */
#include <qor_status_progress/three_stops_path.h>

ThreeStopsPath::ThreeStopsPath(const TextStyle &textStyle, const ColorMap &colorMap,
    const QStringList &labels, bool isCreated, bool isInTransit, bool isCompleted, QWidget *parent)
    : StatusTrackView(textStyle, colorMap, labels,
        threeStopsTrackColors(colorMap, isCreated, isInTransit, isCompleted), parent)
    , isCreated(isCreated)
    , isInTransit(isInTransit)
    , isCompleted(isCompleted)
{ }
