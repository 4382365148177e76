#pragma once

#include <qor_themes/app_theme.h>

#include <QString>

class ElidingLabel;
class Navigator;
class QEvent;
class QWidget;

namespace qor_attachments::view_detail {

/// The published language model's text for `key`; the key itself while none is published.
[[nodiscard]] QString translate(const QWidget *from, const QString &key, bool capitalize = false);

/// The view has just been put under a parent or shown: the moment it can find its models.
[[nodiscard]] bool placesView(const QEvent *event);

/// The navigator whose page holds `widget`.
[[nodiscard]] Navigator *navigatorOf(const QWidget *widget);

[[nodiscard]] ElidingLabel *makeLabel(QWidget *parent, int maxLines = 0);
void styleLabel(ElidingLabel *label, const TextStyle &style);

} // namespace qor_attachments::view_detail
