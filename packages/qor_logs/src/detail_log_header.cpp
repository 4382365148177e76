/*
 * Writes a changed field as "changed key from old to new" in one rich text, with the old value red
 * and the new one green. Both values pass through displayValue before span escapes them.
 */
#include <qor_logs/detail_log_header.h>

#include "log_line_support_p.h"

#include <qor_core_support/date_time.h>
#include <qor_entities/transaction.h>

using namespace Qt::StringLiterals;

namespace qor_logs {

DetailLogHeader::DetailLogHeader(const QString &key, const QString &newValue,
    const QString &oldValue, const LogTranslate &translate, QWidget *parent)
    : QLabel(parent)
{
    const QString lead
        = translate(u"changed"_s) + u' ' + translate(key) + u' ' + translate(u"from"_s) + u' ';
    const QString middle = u' ' + translate(u"to"_s) + u' ';
    setTextFormat(Qt::RichText);
    setText(preserved(span(lead, log_colors::neutral)
        + span(displayValue(key, oldValue), log_colors::red) + span(middle, log_colors::neutral)
        + span(displayValue(key, newValue), log_colors::green)));
    // May shrink below its text in a narrow column.
    setMinimumWidth(1);
}

QString DetailLogHeader::displayValue(const QString &key, const QString &value)
{
    // Dates under another key stay as they came.
    if (key != u"date"_s)
        return value;
    // The local day can differ from the written one: 23:30Z on 1 May shows as 2 May at UTC+2.
    if (const std::optional<DateTime> date = DateTime::tryParse(value))
        return Transaction::parseDate(date->toLocal());
    return value;
}

} // namespace qor_logs
