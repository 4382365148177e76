/*
 * Tells whether the system prefers dark and picks the supported locale that fits the device's
 * language, ignoring its region.
 */
#include "qor_themes/platform_preferences.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSettings>

#include <array>
#include <utility>

bool systemPrefersDark(const QPalette &systemPalette)
{
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\"
                       "Personalize"),
        QSettings::NativeFormat);
    const QVariant useLight = personalize.value(QStringLiteral("AppsUseLightTheme"));
    // On Windows a stored value decides alone; the palette is asked only where it is missing.
    if (useLight.isValid())
        return useLight.toInt() == 0;
#endif
    return systemPalette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

bool systemPrefersDark()
{
    return systemPrefersDark(QGuiApplication::palette());
}

QString canonicalLanguageCode(QStringView localeName)
{
    // Codes withdrawn from the standard that devices still report.
    static constexpr std::array<std::pair<QStringView, QStringView>, 5> replaced {{
        {u"iw", u"he"},
        {u"in", u"id"},
        {u"ji", u"yi"},
        {u"jw", u"jv"},
        {u"mo", u"ro"},
    }};
    // Keeps the part before the first separator: "IW-IL" gives "iw", which the table turns into
    // "he".
    qsizetype end = 0;
    while (end < localeName.size() && localeName[end] != u'_' && localeName[end] != u'-')
        ++end;
    const QString code = localeName.first(end).toString().toLower();
    for (const auto &[old, current] : replaced) {
        if (code == old)
            return current.toString();
    }
    return code;
}

QLocale chooseLocale(QStringView deviceLocale, const QList<QLocale> &supported)
{
    if (supported.isEmpty())
        return deviceLocale.isEmpty() ? QLocale::c() : QLocale(deviceLocale.toString());
    if (deviceLocale.isEmpty())
        return supported.first();
    const QString language = canonicalLanguageCode(deviceLocale);
    for (const QLocale &locale : supported) {
        // Both sides are brought to the current code, so "iw" from a device finds a supported
        // "he". The first match in list order wins: for "de_AT", a "de_DE" listed earlier beats
        // "de_AT".
        if (canonicalLanguageCode(locale.name()) == language)
            return locale;
    }
    return supported.first();
}
