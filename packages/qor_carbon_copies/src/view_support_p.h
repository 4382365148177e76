#pragma once

#include <qor_themes/app_theme.h>

#include <QString>

class ElidingLabel;
class QEvent;
class QWidget;

namespace qor_carbon_copies::view_detail {

/// The published language model's text for `key`, capitalised; the key itself while none is
/// published.
[[nodiscard]] QString translate(const QWidget *from, const QString &key);

/// The view has just been put under a parent or shown: the moment it can find its models.
[[nodiscard]] bool placesView(const QEvent *event);

[[nodiscard]] ElidingLabel *makeLabel(QWidget *parent = nullptr);
void styleLabel(ElidingLabel *label, const TextStyle &style);

} // namespace qor_carbon_copies::view_detail
