#pragma once

#include "view_context_p.h"

#include <general_entities/data_value.h>
#include <qor_entities/item_contents.h>

#include <QString>
#include <QWidget>

class DetailBodySelect;

namespace qor_item_contents::content_views {

/// The balance or the condition of a line, chosen from the kit's select body.
class ContentsSelector final : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { condition, balance };
    ContentsSelector(
        Context context, Kind kind, QString prefix, QString parentId, QWidget *parent = nullptr);
    ~ContentsSelector() override;
    Q_DISABLE_COPY_MOVE(ContentsSelector)

    void update(const ItemContents &line, bool showLabels);
    [[nodiscard]] Kind kind() const { return _kind; }
    [[nodiscard]] DetailBodySelect *select() const { return _select; }
    /// The layout weight in the line row.
    [[nodiscard]] int flex() const { return _flex; }

private:
    void choose(const DataValue &option);

    Context _context;
    Kind _kind;
    QString _prefix;
    QString _parentId;
    ItemContents _line = ItemContents::placeholder();
    DetailBodySelect *_select = nullptr;
    int _flex = 2;
};

} // namespace qor_item_contents::content_views
