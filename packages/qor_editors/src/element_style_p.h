#pragma once

#include <QColor>

namespace qor_editors {

/// The colour of change markers and of the text fields' underline. It marks history, not a
/// role of the theme, so it stays the same in every scheme.
[[nodiscard]] inline QColor editorGreen()
{
    return QColor(0x4c, 0xaf, 0x50);
}

} // namespace qor_editors
