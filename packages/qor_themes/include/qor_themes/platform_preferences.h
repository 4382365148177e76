#pragma once

#include <QList>
#include <QLocale>
#include <QStringView>

class QPalette;

/// Whether the user has asked the system for dark applications. On Windows that is the
/// per-user "AppsUseLightTheme" setting; elsewhere, and when that setting is absent, whether
/// `systemPalette`'s window colour is dark (lightness below 128).
[[nodiscard]] bool systemPrefersDark(const QPalette &systemPalette);
/// The same, over the application's current palette.
[[nodiscard]] bool systemPrefersDark();

/// The language code of a locale name ("nl_BE", "en-GB", "iw"), lower case, with deprecated
/// codes replaced by their current ones ("iw" → "he").
[[nodiscard]] QString canonicalLanguageCode(QStringView localeName);

/// The first of `supported` whose language is the device locale's, else the first of
/// `supported`. An empty `deviceLocale` means the device has none.
[[nodiscard]] QLocale chooseLocale(QStringView deviceLocale, const QList<QLocale> &supported);
