/*
 * Fills the shared overview frame with the child items of one line, asking the model for their
 * core item ids at each refresh().
 */
#include "nested_content_row_p.h"

#include "item_contents_overview_p.h"

#include <qor_item_contents/detail_model.h>
#include <qor_themes/app_theme.h>

using namespace Qt::StringLiterals;

namespace qor_item_contents::content_views {

NestedContentRow::NestedContentRow(Context context, QString parentLineId, QWidget *parent)
    : OverviewFrame(
        std::move(context), std::move(parentLineId), u"nestedContentRow"_s,
        [](const AppTheme &theme) { return theme.primaryColorLight; }, parent)
{ }

void NestedContentRow::refresh()
{
    // Without a model the list is empty, so showOverviews() deletes the overviews and hides the
    // row.
    const QStringList ids
        = _context->model ? _context->model->getChildCoreItemIds(_parentId) : QStringList();
    // Each overview gets the id of the line above as its parent id.
    showOverviews(ids, [this](const QString &id) {
        return new ItemContentsOverview(_context, id, _parentId, u"nested_item"_s, {}, false, this);
    });
}

} // namespace qor_item_contents::content_views
