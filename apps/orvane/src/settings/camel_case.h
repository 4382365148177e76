#pragma once

#include <QString>

/// `text` in camel case, as the application shows translation keys: trimmed, cut into words at
/// every run of characters other than the letters A to Z, digits and the apostrophe, between a
/// lower-case letter or digit and a following capital, and before the last capital of a run of
/// capitals that a lower-case letter follows ("HTMLParser" is "HTML" and "Parser"). The first
/// word is written in lower case, every further one with only its first character in upper
/// case; the words are joined without separator.
[[nodiscard]] QString camelCase(const QString &text);
