#pragma once

#include <QString>

/// A value as a row shows it beside other text (the closed field's "raw -> entity", its hints):
/// on one line, each line break (LF, CR LF, CR, and the Unicode line and paragraph separators)
/// shown as a return mark, and, when it holds right-to-left text or a direction control, set
/// apart in a first-strong isolate, so that it reads in its own direction without turning the
/// rest of the row around. A value of neither kind is returned as it is; the stored value never
/// changes.
[[nodiscard]] QString shownValue(const QString &value);
