#pragma once

#include <qor_logs/log_line_types.h>

#include <QLabel>
#include <QScrollArea>
#include <QString>

namespace qor_logs {

/// The height of one change line.
inline constexpr int lineHeight = 20;

/// `plain`, escaped, in the colour `rgb` as rich text.
[[nodiscard]] QString span(const QString &plain, QRgb rgb);
/// `html` with its blanks kept.
[[nodiscard]] QString preserved(const QString &html);
/// Shows `text` as plain text in the colour `rgb`.
void setPlain(QLabel *label, const QString &text, QRgb rgb);
/// "added" or "removed", translated.
[[nodiscard]] QString verb(bool added, const LogTranslate &translate);

/// The coloured verb and key in front of a linked line's target.
[[nodiscard]] QString linkLead(bool added, const QString &key, const LogTranslate &translate);
/// Makes `label` a line whose link is only logged when pressed.
void makeLink(QLabel *label);
/// Shows `lead` and `target` as a link to `href` in the theme's primary colour; the text is
/// set again only when it changed.
void showLink(QLabel *label, const QString &lead, const QString &href, const QString &target);

/// Makes `area` a frameless one-line row that scrolls `label` sideways.
QScrollArea *prepareRow(QScrollArea *area, QLabel *label);

} // namespace qor_logs
