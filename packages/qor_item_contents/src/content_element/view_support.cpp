/*
 * Collects helpers shared by the views: an icon button, lookups on a line, the frame painter and
 * the syncing of overviews with a list of ids. The layout and the map passed to syncOverviews()
 * belong to the caller and must be the same pair at each call, since the map tells which widgets
 * of the layout can be reused.
 */
#include "view_support_p.h"

#include "item_contents_overview_p.h"

#include <qor_entities/core_item.h>
#include <qor_themes/material_icons.h>

#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qor_item_contents::content_views {

QToolButton *makeIconButton(
    const QString &icon, const QColor &color, const QString &toolTip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(materialIcon(icon, color, 24));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    // A round hit area of radius 15 around the icon.
    button->setFixedSize(30, 30);
    return button;
}

// False for a line without uids or with internal ones only; LineEntry then shows no uids row.
bool hasScannedUids(const ItemContents &line)
{
    return std::any_of(line.uids().cbegin(), line.uids().cend(),
        [](const ItemUid &uid) { return !uid.isInternal(); });
}

QString coreItemIdOf(const ItemContents &line)
{
    return line.item().coreItem().id();
}

void paintFrame(QWidget *widget, const QColor &color)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    // The half pixel inset keeps the 1 px line sharp and inside the widget: at a width of 100 the
    // edges run at 0.5 and 99.5, so the pen covers 0 to 1 and 99 to 100.
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

/// Keeps one overview per core item id, in the ids' order; new ids get a new overview.
void syncOverviews(QVBoxLayout *layout, std::map<QString, QPointer<ItemContentsOverview>> &held,
    const QStringList &ids, const std::function<ItemContentsOverview *(const QString &id)> &make)
{
    std::map<QString, QPointer<ItemContentsOverview>> kept;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        ItemContentsOverview *overview = nullptr;
        // An entry whose overview was deleted elsewhere holds null and is treated as missing, so a
        // new one is made.
        if (const auto found = held.find(ids.at(i)); found != held.end() && found->second) {
            overview = found->second;
            held.erase(found);
        } else {
            overview = make(ids.at(i));
        }
        // A new overview has index -1 and is inserted here; a kept one moves only when its place
        // changed.
        if (layout->indexOf(overview) != int(i)) {
            layout->removeWidget(overview);
            layout->insertWidget(int(i), overview);
        }
        // Kept and new overviews alike are refreshed, after they have their place.
        overview->refresh();
        kept.emplace(ids.at(i), overview);
    }
    // Reused entries were erased above, so only overviews of ids no longer listed remain; deleting
    // a null pointer does nothing.
    for (auto &[id, overview] : held)
        delete overview.data();
    held = std::move(kept);
}

QList<ItemContentsOverview *> overviewsIn(QVBoxLayout *layout)
{
    QList<ItemContentsOverview *> result;
    for (int i = 0; i < layout->count(); ++i) {
        // The cast gives null for spacers and other widgets, which are skipped.
        if (auto *overview = qobject_cast<ItemContentsOverview *>(layout->itemAt(i)->widget()))
            result.append(overview);
    }
    return result;
}

} // namespace qor_item_contents::content_views
