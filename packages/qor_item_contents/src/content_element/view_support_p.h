#pragma once

#include <qor_entities/item_contents.h>

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QToolButton;
class QVBoxLayout;
class QWidget;

namespace qor_item_contents::content_views {

class ItemContentsOverview;

[[nodiscard]] QToolButton *makeIconButton(
    const QString &icon, const QColor &color, const QString &toolTip, QWidget *parent);
/// The lines' non-internal unique ids, as the chips show them.
[[nodiscard]] bool hasScannedUids(const ItemContents &line);
[[nodiscard]] QString coreItemIdOf(const ItemContents &line);

/// A rounded 1 px frame around `widget`, painted from its paintEvent.
void paintFrame(QWidget *widget, const QColor &color);
/// Keeps one overview per core item id, in the ids' order; new ids get a new overview.
void syncOverviews(QVBoxLayout *layout, std::map<QString, QPointer<ItemContentsOverview>> &held,
    const QStringList &ids, const std::function<ItemContentsOverview *(const QString &id)> &make);
/// The overviews in `layout`, in its order.
[[nodiscard]] QList<ItemContentsOverview *> overviewsIn(QVBoxLayout *layout);

} // namespace qor_item_contents::content_views
