#pragma once

#include <QString>

class ElidingLabel;
class QHBoxLayout;
class QWidget;
struct TextStyle;

namespace qor_editors::summary_detail {

/// The translation of `key` by the language model above `from`, first letter upper-cased; the
/// key itself while no language model is in reach.
[[nodiscard]] QString translateCapitalised(const QWidget *from, const QString &key);

/// A one-line label in `style`.
[[nodiscard]] ElidingLabel *styledLabel(
    const QString &text, const TextStyle &style, QWidget *parent);
/// A row layout on `owner` with no margins and no spacing.
[[nodiscard]] QHBoxLayout *bareRow(QWidget *owner);

} // namespace qor_editors::summary_detail
