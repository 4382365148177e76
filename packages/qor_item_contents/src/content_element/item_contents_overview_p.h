#pragma once

#include "view_context_p.h"

#include <QString>
#include <QWidget>

namespace qor_item_contents::content_views {

class ItemDetailsRow;
class ItemHeaderRow;

/// The header above the line rows of one core item under one parent.
class ItemContentsOverview final : public QWidget
{
    Q_OBJECT
public:
    /// Without `lines`, the model's lines of the core item under the parent.
    ItemContentsOverview(Context context, QString coreItemId, QString parentId, QString prefix,
        LinesLookup lines = {}, bool withGroups = true, QWidget *parent = nullptr);
    ~ItemContentsOverview() override;
    Q_DISABLE_COPY_MOVE(ItemContentsOverview)

    void refresh();
    [[nodiscard]] const QString &coreItemId() const { return _coreItemId; }
    [[nodiscard]] const QString &parentId() const { return _parentId; }
    [[nodiscard]] const QString &prefix() const { return _prefix; }
    [[nodiscard]] ItemHeaderRow *header() const { return _header; }
    [[nodiscard]] ItemDetailsRow *details() const { return _details; }

private:
    QString _coreItemId;
    QString _parentId;
    QString _prefix;
    ItemHeaderRow *_header = nullptr;
    ItemDetailsRow *_details = nullptr;
};

} // namespace qor_item_contents::content_views
