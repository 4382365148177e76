/*
 * Shows an added or removed linked record as a coloured lead and a link on its qord, at the fixed
 * line height. The kept parts let restyle build the text again once the label is placed.
 */
#include <qor_logs/detail_log_linked_event.h>

#include "log_line_support_p.h"

#include <view_framework/scope.h>

using namespace Qt::StringLiterals;

namespace qor_logs {

DetailLogLinkedEvent::DetailLogLinkedEvent(bool added, const QString &key, const QString &qord,
    const LogTranslate &translate, QWidget *parent)
    : QLabel(parent)
    , _lead(linkLead(added, key, translate))
    , _target(qord)
{
    Scope::onPlaced(this, [this] { restyle(); });
    setFixedHeight(lineHeight);
    makeLink(this);
    restyle();
}

void DetailLogLinkedEvent::restyle()
{
    showLink(this, _lead, u"log:qord"_s, _target);
}

} // namespace qor_logs
