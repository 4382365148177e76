/*
 * Colours a two-stop track from its flags, keeps them, and fills the background from the theme.
 */
#include <qor_status_progress/two_stops_path.h>

TwoStopsPath::TwoStopsPath(const TextStyle &textStyle, const ColorMap &colorMap,
    const QStringList &labels, bool isCreated, bool isReached, QWidget *parent)
    : StatusTrackView(
        textStyle, colorMap, labels, twoStopsTrackColors(colorMap, isCreated, isReached), parent)
    , isCreated(isCreated)
    , isReached(isReached)
{ }

QColor TwoStopsPath::background() const
{
    // Looked up on each call, so a repaint uses the theme of that moment.
    const ColorScheme &scheme = currentTheme(this).colorScheme;
    return scheme.surfaceTint.isValid() ? scheme.surfaceTint : scheme.primary;
}
