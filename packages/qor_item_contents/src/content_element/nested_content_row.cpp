#include "nested_content_row_p.h"

#include "item_contents_overview_p.h"
#include "view_support_p.h"

#include <qor_item_contents/detail_model.h>
#include <qor_themes/app_theme.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_item_contents::content_views {

NestedContentRow::NestedContentRow(Context context, QString parentLineId, QWidget *parent)
    : QWidget(parent)
    , _context(std::move(context))
    , _parentLineId(std::move(parentLineId))
{
    setObjectName(u"nestedContentRow"_s);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(10, 5, 10, 5);
    _layout->setSpacing(0);
}

NestedContentRow::~NestedContentRow() = default;

void NestedContentRow::refresh()
{
    const QStringList ids
        = _context->model ? _context->model->getChildCoreItemIds(_parentLineId) : QStringList();
    syncOverviews(_layout, _overviews, ids, [this](const QString &id) {
        return new ItemContentsOverview(
            _context, id, _parentLineId, u"nested_item"_s, {}, false, this);
    });
    setVisible(!ids.isEmpty());
}

QList<ItemContentsOverview *> NestedContentRow::overviews() const
{
    return overviewsIn(_layout);
}

void NestedContentRow::paintEvent(QPaintEvent *)
{
    paintFrame(this, currentTheme(this).primaryColorLight);
}

} // namespace qor_item_contents::content_views
