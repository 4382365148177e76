/*
 * Declares the row that holds the editable fields of one line; the parts are built once and
 * update() refills them for whichever line the row now stands for.
 */
#pragma once

#include "view_context_p.h"

#include <qor_entities/item_contents.h>

#include <QString>
#include <QWidget>

class QHBoxLayout;

namespace qor_item_contents::content_views {

class ContentsQuantityInput;
class ContentsSelector;

/// A line's condition, balance and quantity side by side.
class ItemContentsRow final : public QWidget
{
    Q_OBJECT
public:
    ItemContentsRow(Context context, QString prefix, QString parentId, QWidget *parent = nullptr);
    ~ItemContentsRow() override;
    Q_DISABLE_COPY_MOVE(ItemContentsRow)

    void update(const ItemContents &line, bool showLabels);
    [[nodiscard]] ContentsSelector *conditionSelector() const { return _condition; }
    [[nodiscard]] ContentsSelector *balanceSelector() const { return _balance; }
    [[nodiscard]] ContentsQuantityInput *quantity() const { return _quantity; }

private:
    // Shared with both selectors, which are given the same context, prefix and parent id.
    Context _context;
    QString _prefix;
    QString _parentId;
    // Kept because update() changes the stretch factors of the selectors.
    QHBoxLayout *_layout = nullptr;
    ContentsSelector *_condition = nullptr;
    ContentsSelector *_balance = nullptr;
    ContentsQuantityInput *_quantity = nullptr;
};

} // namespace qor_item_contents::content_views
