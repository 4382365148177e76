/*
 * Declares the chip row that LineEntry makes for an expanded line with scanned uids.
 */
#pragma once

#include "view_context_p.h"

#include <qor_entities/item_contents.h>

#include <QWidget>

class ElidingLabel;
class UidsWrap;

namespace qor_item_contents::content_views {

/// The scanned unique ids of a line as chips.
class ItemUidsRow final : public QWidget
{
    Q_OBJECT
public:
    explicit ItemUidsRow(Context context, QWidget *parent = nullptr);
    ~ItemUidsRow() override;
    Q_DISABLE_COPY_MOVE(ItemUidsRow)

    void update(const ItemContents &line);
    [[nodiscard]] UidsWrap *wrap() const { return _wrap; }
    // The text shown when the line has no uids to display.
    [[nodiscard]] ElidingLabel *noUids() const { return _noUids; }

private:
    Context _context;
    // The title, the text and the wrap are children of this widget, which deletes them.
    ElidingLabel *_title = nullptr;
    ElidingLabel *_noUids = nullptr;
    UidsWrap *_wrap = nullptr;
};

} // namespace qor_item_contents::content_views
