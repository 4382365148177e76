#pragma once

#include <qor_themes/app_theme.h>

#include <QString>

class QLabel;
class QToolButton;
class QWidget;

namespace qor_transaction_relations {

/// The published language model's text for `key`; the key itself, capitalised when asked,
/// while none is published.
[[nodiscard]] QString translated(const QWidget *from, const QString &key, bool capitalize = false);
/// Gives `label` the font and colour of `style`.
void applyStyle(QLabel *label, const TextStyle &style);
/// A flat tool button with a pointing cursor.
[[nodiscard]] QToolButton *makeIconButton(QWidget *parent);

} // namespace qor_transaction_relations
