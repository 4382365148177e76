/*
 * Shows a plain value that was added or removed, green or red, on one line.
 */
#include <qor_logs/detail_log_value_event.h>

#include "log_line_support_p.h"

using namespace Qt::StringLiterals;

namespace qor_logs {

DetailLogValueEvent::DetailLogValueEvent(bool added, bool updated, const QString &key,
    const QString &value, const LogTranslate &translate, QWidget *parent)
    : QLabel(parent)
{
    setFixedHeight(lineHeight);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // An updated value gets no text: the label hides itself, and the added flag is not looked at.
    if (updated) {
        setTextFormat(Qt::PlainText);
        hide();
        return;
    }
    setPlain(this, verb(added, translate) + u' ' + translate(key) + u' ' + value,
        added ? log_colors::green : log_colors::red);
}

} // namespace qor_logs
