#pragma once

#include <QString>

class QWidget;

namespace qor_barcode_scanners::view_detail {

/// The translation of `key` from the language model above `from`, capitalised; the key itself
/// when there is none.
[[nodiscard]] QString translate(const QWidget *from, const QString &key);

/// Pops the navigator page that holds `widget`, when it is the top page.
void popPageOf(QWidget *widget, const QVariant &result);

} // namespace qor_barcode_scanners::view_detail
