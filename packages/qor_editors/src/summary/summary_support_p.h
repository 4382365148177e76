#pragma once

#include <QString>

class QEvent;
class QWidget;

namespace qor_editors::summary_detail {

/// The translation of `key` by the language model above `from`, first letter upper-cased; the
/// key itself while no language model is in reach.
[[nodiscard]] QString translateCapitalised(const QWidget *from, const QString &key);

/// Events after which a view may have reached the scope that publishes its models.
[[nodiscard]] bool mayHaveReachedScope(const QEvent *event);

} // namespace qor_editors::summary_detail
