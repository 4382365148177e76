/*
 * Declares the button row of a line: update() sets the line and which buttons show, and the clicks
 * act on that line.
 */
#pragma once

#include "view_context_p.h"

#include <qor_entities/item_contents.h>

#include <QString>
#include <QWidget>

class QToolButton;

namespace qor_item_contents::content_views {

/// Scan, add child and delete, while the lines may be edited.
class ItemButtonsRow final : public QWidget
{
    Q_OBJECT
public:
    ItemButtonsRow(Context context, QString parentId, QWidget *parent = nullptr);
    ~ItemButtonsRow() override;
    Q_DISABLE_COPY_MOVE(ItemButtonsRow)

    void update(const ItemContents &line);
    [[nodiscard]] QToolButton *scanButton() const { return _scan; }
    [[nodiscard]] QToolButton *addChildButton() const { return _addChild; }
    [[nodiscard]] QToolButton *deleteButton() const { return _delete; }
    [[nodiscard]] QToolButton *deleteChildButton() const { return _deleteChild; }

private:
    void openScanner();

    Context _context;
    QString _parentId;
    // The line the click handlers act on, a placeholder until the first update().
    ItemContents _line = ItemContents::placeholder();
    QToolButton *_scan = nullptr;
    QToolButton *_addChild = nullptr;
    // Shown for a top-level line; _deleteChild takes its place for a child.
    QToolButton *_delete = nullptr;
    QToolButton *_deleteChild = nullptr;
};

} // namespace qor_item_contents::content_views
