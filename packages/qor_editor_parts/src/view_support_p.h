#pragma once

#include <QLoggingCategory>
#include <QString>

class QWidget;

Q_DECLARE_LOGGING_CATEGORY(lcEditorParts)

namespace qor_editor_parts {

/// The translation of `key` through the language model above `from`; the key itself when the
/// view tree has no language model.
[[nodiscard]] QString translateIn(const QWidget *from, const QString &key, bool capitalize);

} // namespace qor_editor_parts
