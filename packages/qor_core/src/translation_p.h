#pragma once

#include <QString>

class QWidget;

namespace core_detail {

/// `key` translated by the language model published above `widget`; the key itself when none
/// is published.
[[nodiscard]] QString translated(const QWidget *widget, const QString &key, bool capitalize);

} // namespace core_detail
