/*
 * Fills a frame with one overview for each core item id the model reports among the compound items
 * of the parent. refresh() hands showOverviews() a factory, and each overview it makes carries its
 * own lookup, so a later refresh of the overview reads the model afresh.
 */
#include "detail_compound_row_p.h"

#include "item_contents_overview_p.h"

#include <qor_entities/core_item.h>
#include <qor_item_contents/detail_model.h>
#include <qor_themes/app_theme.h>

using namespace Qt::StringLiterals;

namespace qor_item_contents::content_views {

DetailCompoundRow::DetailCompoundRow(Context context, QString parentId, QWidget *parent)
    : OverviewFrame(
        std::move(context), std::move(parentId), u"detailCompoundRow"_s,
        [](const AppTheme &theme) { return theme.colorScheme.secondary; }, parent)
{ }

void DetailCompoundRow::refresh()
{
    ItemContentsDetailModel *model = _context->model;
    const QStringList ids = model ? model->getCompoundCoreItemIds(_parentId) : QStringList();
    // The lookups by core item and parent reach child lines only: the compound overviews read
    // the compound items of the line the model resolves for the parent, by core item.
    const QPointer<ItemContentsDetailModel> guarded = model;
    // The lookup is kept by the overview and runs after refresh() has returned, so it holds copies
    // and a guarded pointer instead of references to locals.
    const QString parentId = _parentId;
    showOverviews(ids, [this, guarded, parentId](const QString &id) {
        LinesLookup lines = [guarded, parentId, id](bool isPrevious) {
            QList<ItemContents> result;
            // Compound items report no previous lines, so their previous total is 0 and the header
            // marks no difference.
            if (!guarded || isPrevious)
                return result;
            const QString lineId = parentId.isEmpty() ? guarded->itemContentsParentId() : parentId;
            for (const ItemContents &line : guarded->getByCoreItemId({}, {})) {
                if (line.id() != lineId && !line.isNestedId(lineId))
                    continue;
                for (const ItemContents &compound : line.compound()) {
                    if (compound.item().coreItem().id() == id)
                        result.append(compound);
                }
                // The first matching line ends the search, even if none of its compound items has
                // this id.
                break;
            }
            return result;
        };
        return new ItemContentsOverview(
            _context, id, _parentId, u"compound_item"_s, std::move(lines), false, this);
    });
}

} // namespace qor_item_contents::content_views
