#pragma once

#include <qor_entities/item_contents.h>

#include <QWidget>

#include <functional>

class QPropertyAnimation;
class UidsWrap;

namespace qor_barcode_scanners {

/// The chips of a line's unique ids, each with a delete mark. When told to, it scrolls to the
/// end of its content after each update, so the newest ids are in view; while the pointer is
/// on the chips, the chip under it keeps its place instead, and the end follows once the
/// pointer leaves.
class UniqueIdsRow final : public QWidget
{
    Q_OBJECT
public:
    using DeleteCallback = std::function<void(const ItemUid &uid)>;
    static constexpr int scrollDurationMs = 200;

    UniqueIdsRow(ItemContents itemContents, bool mustScroll, DeleteCallback onDelete,
        QWidget *parent = nullptr);
    ~UniqueIdsRow() override;
    Q_DISABLE_COPY_MOVE(UniqueIdsRow)

    void setItemContents(ItemContents itemContents, bool mustScroll);
    [[nodiscard]] UidsWrap *wrap() const { return _wrap; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollToEnd();

    ItemContents _itemContents;
    bool _mustScroll;
    UidsWrap *_wrap = nullptr;
    QPropertyAnimation *_scroll = nullptr;
    // An update came while the pointer was on the chips: the end is brought into view once it
    // leaves.
    bool _scrollPending = false;
};

} // namespace qor_barcode_scanners
