/*
 * Builds a one-line change text, such as "added cc Acme Venlo", from the translated verb and key
 * and the two names, green when added and red when removed.
 */
#include <qor_logs/detail_log_company_event.h>

#include "log_line_support_p.h"

using namespace Qt::StringLiterals;

namespace qor_logs {

DetailLogCompanyEvent::DetailLogCompanyEvent(bool added, const QString &key, const Company &company,
    const Location &location, const LogTranslate &translate, QWidget *parent)
    : QLabel(parent)
{
    setFixedHeight(lineHeight);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QString text = verb(added, translate) + u' ' + translate(key) + u' ' + company.name()
        + u' ' + location.name();
    // With an empty location name the joined text ends in a blank, which the trim drops: "added
    // transporter Truckers".
    setPlain(this, text.trimmed(), added ? log_colors::green : log_colors::red);
}

} // namespace qor_logs
