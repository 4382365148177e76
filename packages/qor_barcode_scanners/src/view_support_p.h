#pragma once

#include <QString>
#include <QVariant>

class QWidget;

namespace qor_barcode_scanners::view_detail {

/// The translation of `key` from the language model above `from`; the key itself when there is
/// none.
[[nodiscard]] QString translate(const QWidget *from, const QString &key, bool capitalize = false);

/// Pops the navigator page that holds `widget`, when it is the top page.
void popPageOf(QWidget *widget, const QVariant &result);

} // namespace qor_barcode_scanners::view_detail
