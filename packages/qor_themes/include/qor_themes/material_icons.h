#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <QStringView>

class QToolButton;

/// Registers the bundled text family ("Open Sans") and the icon font with the font database.
/// Only the first call with a running QGuiApplication does the work; later calls return at once.
void loadApplicationFonts();

/// The text that draws the named icon ("home", "close", "arrow_forward" …) in the icon font;
/// empty for a name the font does not have.
[[nodiscard]] QString materialGlyph(QStringView name);

/// The icon font at `pixelSize`.
[[nodiscard]] QFont materialIconFont(qreal pixelSize);

/// The named icon in `color`, drawn from the font at whatever size and device pixel ratio it is
/// asked for; `size` is the nominal size in logical pixels. A null icon for an unknown name.
[[nodiscard]] QIcon materialIcon(QStringView name, const QColor &color, int size = 24);

/// Gives an icon button on a coloured bar its hover and press look: a veil of the icon's
/// `foreground` colour over the bar instead of the style's light button panel, which would hide
/// a light icon. Call again when the foreground changes.
void applyBarButtonLook(QToolButton *button, const QColor &foreground);
