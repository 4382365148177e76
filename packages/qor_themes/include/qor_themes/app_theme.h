#pragma once

#include <qor_core_support/change_notifier.h>

#include <QColor>
#include <QFont>
#include <QFontMetricsF>

#include <memory>

class QWidget;

/// A text style: the font (family, pixel size, weight, letter spacing) and the colour, plus the
/// line height that Qt fonts do not carry. Widgets that lay out their own text apply `height`.
struct TextStyle
{
    QFont font;
    QColor color;
    /// Line height as a multiple of the font's pixel size; 0 keeps the font's own spacing.
    qreal height = 0;
    /// Text that does not fit ends with an ellipsis.
    bool ellipsis = false;

    [[nodiscard]] TextStyle withColor(const QColor &value) const;
    [[nodiscard]] TextStyle withWeight(QFont::Weight value) const;
    [[nodiscard]] TextStyle withPixelSize(int value) const;
    /// Distance between two baselines in pixels: `height` × size when set, else the font's.
    [[nodiscard]] qreal lineSpacing() const;

    friend bool operator==(const TextStyle &, const TextStyle &) = default;
};

/// The text roles of a theme. Roles a theme leaves unset keep Qt's application font at the
/// toolkit's default sizes (labels 14/12/11).
struct TextTheme
{
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;

    friend bool operator==(const TextTheme &, const TextTheme &) = default;
};

/// The colour roles of a scheme.
struct ColorScheme
{
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor background, onBackground;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor outline, outlineVariant, shadow, scrim;
    QColor inverseSurface, onInverseSurface, inversePrimary, surfaceTint;

    friend bool operator==(const ColorScheme &, const ColorScheme &) = default;
};

/// One complete application theme. Built by the theme builder or derived from a seed colour,
/// then shared read-only: kit widgets take every colour and text style they draw from here.
struct AppTheme
{
    bool dark = false;
    ColorScheme colorScheme;
    TextTheme textTheme;

    QColor primaryColor, primaryColorLight, primaryColorDark;
    QColor secondaryHeaderColor;
    QColor disabledColor, focusColor, highlightColor;
    /// The colour of a field's hint: lighter than typed text, so the two are never mistaken.
    QColor hintColor;
    QColor cardColor, canvasColor, scaffoldBackgroundColor;

    struct AppBar
    {
        QColor background, foreground;
        qreal elevation = 0;
        TextStyle titleStyle;
        friend bool operator==(const AppBar &, const AppBar &) = default;
    } appBar;

    struct Button
    {
        int height = 48;
        QColor color;
        qreal radius = 4;
        friend bool operator==(const Button &, const Button &) = default;
    } button;

    struct Switch
    {
        QColor thumbDisabled, thumbSelected, thumbUnselected;
        QColor trackSelected, trackUnselected;
        friend bool operator==(const Switch &, const Switch &) = default;
    } switches;

    struct Card
    {
        qreal elevation = 1;
        qreal radius = 4;
        friend bool operator==(const Card &, const Card &) = default;
    } card;

    struct ListTile
    {
        qreal radius = 0;
        QColor selectedColor;
        friend bool operator==(const ListTile &, const ListTile &) = default;
    } listTile;

    struct BottomBar
    {
        QColor background, selectedItem, unselectedItem;
        qreal elevation = 0;
        friend bool operator==(const BottomBar &, const BottomBar &) = default;
    } bottomAppBar, bottomNavigationBar;

    struct TabBar
    {
        QColor indicatorColor, labelColor, unselectedLabelColor;
        qreal indicatorWidth = 2;
        friend bool operator==(const TabBar &, const TabBar &) = default;
    } tabBar;

    QColor drawerBackground;

    friend bool operator==(const AppTheme &, const AppTheme &) = default;
};

/// A built theme, shared read-only; building is paid once per scheme or seed colour.
using ThemeHandle = std::shared_ptr<const AppTheme>;

/// The theme that `widget` draws with: the nearest published ActiveTheme above it, else the
/// application's default light theme (built once, on first use). Cheap: call it in every paint.
[[nodiscard]] const AppTheme &currentTheme(const QWidget *widget);
/// The application's default light theme (the theme builder's), built once.
[[nodiscard]] const ThemeHandle &defaultTheme();
