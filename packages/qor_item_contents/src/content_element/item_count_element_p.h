#pragma once

#include "view_context_p.h"

#include <qor_entities/item_contents.h>

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class TextEditingController;

namespace qor_item_contents::content_views {

class ContentsQuantityInput;

/// The total of the quantity texts, against the previous total when they differ.
class ItemCountElement final : public QWidget
{
    Q_OBJECT
public:
    ItemCountElement(Context context, QString prefix, LinesLookup lines, QWidget *parent = nullptr);
    ~ItemCountElement() override;
    Q_DISABLE_COPY_MOVE(ItemCountElement)

    void refresh();
    [[nodiscard]] ContentsQuantityInput *total() const { return _total; }
    [[nodiscard]] ContentsQuantityInput *previous() const { return _previous; }

private:
    void refreshNumbers();

    Context _context;
    QString _prefix;
    LinesLookup _lines;
    std::unique_ptr<TextEditingController> _totalText;
    std::unique_ptr<TextEditingController> _previousText;
    ContentsQuantityInput *_total = nullptr;
    ContentsQuantityInput *_previous = nullptr;
    // The quantity texts summed; typing in one of them changes the total at once.
    std::vector<QMetaObject::Connection> _watched;
    QList<ItemContents> _current;
};

} // namespace qor_item_contents::content_views
