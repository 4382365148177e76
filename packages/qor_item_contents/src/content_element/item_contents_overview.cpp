#include "content_views_p.h"

#include <qor_entities/core_item.h>
#include <qor_item_contents/detail_model.h>
#include <qor_themes/app_theme.h>

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_item_contents::content_views {

namespace {

void paintFrame(QWidget *widget, const QColor &color)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

/// Keeps one overview per core item id, in the ids' order; new ids get a new overview.
template<typename Make>
void syncOverviews(QVBoxLayout *layout, std::map<QString, QPointer<ItemContentsOverview>> &held,
    const QStringList &ids, Make make)
{
    std::map<QString, QPointer<ItemContentsOverview>> kept;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        ItemContentsOverview *overview = nullptr;
        if (const auto found = held.find(ids.at(i)); found != held.end() && found->second) {
            overview = found->second;
            held.erase(found);
        } else {
            overview = make(ids.at(i));
        }
        if (layout->indexOf(overview) != int(i)) {
            layout->removeWidget(overview);
            layout->insertWidget(int(i), overview);
        }
        overview->refresh();
        kept.emplace(ids.at(i), overview);
    }
    for (auto &[id, overview] : held)
        delete overview.data();
    held = std::move(kept);
}

QList<ItemContentsOverview *> overviewsIn(QVBoxLayout *layout)
{
    QList<ItemContentsOverview *> result;
    for (int i = 0; i < layout->count(); ++i) {
        if (auto *overview = qobject_cast<ItemContentsOverview *>(layout->itemAt(i)->widget()))
            result.append(overview);
    }
    return result;
}

} // namespace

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

DetailCompoundRow::DetailCompoundRow(Context context, QString parentId, QWidget *parent)
    : QWidget(parent)
    , _context(std::move(context))
    , _parentId(std::move(parentId))
{
    setObjectName(u"detailCompoundRow"_s);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(10, 5, 10, 5);
    _layout->setSpacing(0);
}

DetailCompoundRow::~DetailCompoundRow() = default;

void DetailCompoundRow::refresh()
{
    ItemContentsDetailModel *model = _context->model;
    const QStringList ids = model ? model->getCompoundCoreItemIds(_parentId) : QStringList();
    // The lookups by core item and parent reach child lines only: the compound overviews read
    // the compound items of the line the model resolves for the parent, by core item.
    const QPointer<ItemContentsDetailModel> guarded = model;
    const QString parentId = _parentId;
    syncOverviews(_layout, _overviews, ids, [this, guarded, parentId](const QString &id) {
        LinesLookup lines = [guarded, parentId, id](bool isPrevious) {
            QList<ItemContents> result;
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
                break;
            }
            return result;
        };
        return new ItemContentsOverview(
            _context, id, _parentId, u"compound_item"_s, std::move(lines), false, this);
    });
    setVisible(!ids.isEmpty());
}

QList<ItemContentsOverview *> DetailCompoundRow::overviews() const
{
    return overviewsIn(_layout);
}

void DetailCompoundRow::paintEvent(QPaintEvent *)
{
    paintFrame(this, currentTheme(this).colorScheme.secondary);
}

} // namespace qor_item_contents::content_views
