#pragma once

struct AppTheme;
class QLabel;
class QWidget;

/// Draws the label's text in the error colour of `theme`.
void paintInErrorColor(QLabel *label, const AppTheme &theme);

/// A label that tells a failure in place of what it stopped: plain text, wrapped, in the error
/// colour of `theme`, hidden until there is a failure to show.
[[nodiscard]] QLabel *makeErrorLabel(QWidget *parent, const AppTheme &theme);
