/*
 * Stacks a header over the line rows of one core item and feeds both from the same lookup, so they
 * agree on which lines belong to the block. A caller may supply that lookup; otherwise one is
 * built that asks the model by core item and parent. refresh() passes down to the two parts, which
 * run the lookup again themselves.
 */
#include "item_contents_overview_p.h"

#include "item_details_row_p.h"
#include "item_header_row_p.h"

#include <qor_item_contents/detail_model.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_item_contents::content_views {

ItemContentsOverview::ItemContentsOverview(Context context, QString coreItemId, QString parentId,
    QString prefix, LinesLookup lines, bool withGroups, QWidget *parent)
    : QWidget(parent)
    , _coreItemId(std::move(coreItemId))
    , _parentId(std::move(parentId))
    , _prefix(std::move(prefix))
{
    setObjectName(u"itemContentsOverview"_s);
    if (!lines) {
        const QPointer<ItemContentsDetailModel> model = context->model;
        // The ids come from the members because the constructor's parameters have already been
        // moved from. A model that is gone yields an empty list.
        lines = [model, coreItemId = _coreItemId, parentId = _parentId](bool isPrevious) {
            return model ? model->getByCoreItemId(coreItemId, parentId, isPrevious)
                         : QList<ItemContents>();
        };
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _header = new ItemHeaderRow(context, _parentId, _prefix, lines, this);
    _details
        = new ItemDetailsRow(context, _coreItemId, _parentId, _prefix, lines, withGroups, this);
    layout->addWidget(_header);
    layout->addWidget(_details);
}

ItemContentsOverview::~ItemContentsOverview() = default;

void ItemContentsOverview::refresh()
{
    _header->refresh();
    _details->refresh();
}

} // namespace qor_item_contents::content_views
