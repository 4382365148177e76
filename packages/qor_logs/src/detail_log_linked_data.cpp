/*
 * Shows an added or removed attachment as a coloured lead and a link. Lead and name are kept
 * because restyle rebuilds the whole text whenever the theme colour in it may differ.
 */
#include <qor_logs/detail_log_linked_data.h>

#include "log_line_support_p.h"

#include <view_framework/scope.h>

using namespace Qt::StringLiterals;

namespace qor_logs {

DetailLogLinkedData::DetailLogLinkedData(bool added, const QString &key, const QString &name,
    const LogTranslate &translate, QWidget *parent)
    : QLabel(parent)
    , _lead(linkLead(added, key, translate))
    , _target(name)
{
    Scope::onPlaced(this, [this] { restyle(); });
    makeLink(this);
    restyle();
}

void DetailLogLinkedData::restyle()
{
    showLink(this, _lead, u"log:attachment"_s, _target);
}

} // namespace qor_logs
