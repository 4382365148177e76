/*
 * Lists the unique numbers of an updated item line in a scrolling row, and hides itself in other
 * cases.
 */
#include <qor_logs/detail_log_identifiers.h>

#include "log_line_support_p.h"

using namespace Qt::StringLiterals;

namespace qor_logs {

DetailLogIdentifiers::DetailLogIdentifiers(
    bool updated, const QStringList &numbers, const LogTranslate &translate, QWidget *parent)
    : QScrollArea(parent)
    , _label(new QLabel)
{
    // The row is prepared before the check, so a hidden row still owns its label and text()
    // returns an empty string.
    prepareRow(this, _label);
    if (!showsNumbers(updated, numbers)) {
        hide();
        return;
    }
    setPlain(_label,
        translate(u"item_contents.unique_identifiers"_s) + u": "_s + numbers.join(u", "_s),
        log_colors::neutral);
}

QString DetailLogIdentifiers::text() const
{
    return _label->text();
}

bool DetailLogIdentifiers::showsNumbers(bool updated, const QStringList &numbers)
{
    return updated && !numbers.isEmpty();
}

} // namespace qor_logs
