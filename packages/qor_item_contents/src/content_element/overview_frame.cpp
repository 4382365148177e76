/*
 * Holds a column of overviews inside a painted frame. Subclasses pass their ids to
 * showOverviews(), which syncs the column and hides the frame when there are none.
 */
#include "overview_frame_p.h"

#include "view_support_p.h"

#include <qor_themes/app_theme.h>

#include <QVBoxLayout>

namespace qor_item_contents::content_views {

OverviewFrame::OverviewFrame(Context context, QString parentId, const QString &objectName,
    FrameColor frameColor, QWidget *parent)
    : QWidget(parent)
    , _context(std::move(context))
    , _parentId(std::move(parentId))
    , _frameColor(frameColor)
{
    setObjectName(objectName);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(10, 5, 10, 5);
    _layout->setSpacing(0);
}

OverviewFrame::~OverviewFrame() = default;

QList<ItemContentsOverview *> OverviewFrame::overviews() const
{
    // Read from the layout, which has the order of the ids; the map is sorted by key.
    return overviewsIn(_layout);
}

void OverviewFrame::showOverviews(
    const QStringList &ids, const std::function<ItemContentsOverview *(const QString &id)> &make)
{
    syncOverviews(_layout, _overviews, ids, make);
    setVisible(!ids.isEmpty());
}

void OverviewFrame::paintEvent(QPaintEvent *)
{
    // The colour is looked up at each paint, so a repaint picks up the current theme.
    paintFrame(this, _frameColor(currentTheme(this)));
}

} // namespace qor_item_contents::content_views
