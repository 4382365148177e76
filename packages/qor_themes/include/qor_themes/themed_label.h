#pragma once

#include "qor_themes/app_theme.h"

class ElidingLabel;
class QWidget;

/// A label of the kit: it wraps at word boundaries and is cut with "…" after `maxLines` lines
/// (0 = no limit). It takes its font, colour and line height from styleLabel().
[[nodiscard]] ElidingLabel *makeThemedLabel(QWidget *parent = nullptr, int maxLines = 0);

/// Draws `label` in `style`: its font, colour and line height. Call again when the theme changes.
void styleLabel(ElidingLabel *label, const TextStyle &style);
