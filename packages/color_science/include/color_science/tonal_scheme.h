#pragma once

#include <QRgb>

/// A colour scheme drawn from the tonal palettes of one seed colour; the roles match the
/// theme's colour scheme one for one.
struct TonalScheme
{
    QRgb primary, onPrimary, primaryContainer, onPrimaryContainer;
    QRgb secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QRgb tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QRgb error, onError, errorContainer, onErrorContainer;
    QRgb background, onBackground;
    QRgb surface, onSurface, surfaceVariant, onSurfaceVariant;
    QRgb outline, outlineVariant, shadow, scrim;
    QRgb inverseSurface, onInverseSurface, inversePrimary, surfaceTint;

    /// The light scheme of a seed: accents at tone 40, their containers at 90, text on them at
    /// 100 and 10; surfaces from the neutral palettes.
    [[nodiscard]] static TonalScheme light(QRgb seed);

    friend bool operator==(const TonalScheme &, const TonalScheme &) = default;
};
