#pragma once

#include "view_context_p.h"

#include <QString>
#include <QWidget>

class DetailBodySelect;
class LongPress;
class RotatingIcon;

namespace qor_item_contents::content_views {

class ItemCountElement;

/// The item's name and the totals; a tap opens the details, a long press the quantity editor.
class ItemHeaderRow final : public QWidget
{
    Q_OBJECT
public:
    ItemHeaderRow(Context context, QString parentId, QString prefix, LinesLookup lines,
        QWidget *parent = nullptr);
    ~ItemHeaderRow() override;
    Q_DISABLE_COPY_MOVE(ItemHeaderRow)

    void refresh();
    [[nodiscard]] DetailBodySelect *name() const { return _name; }
    [[nodiscard]] ItemCountElement *count() const { return _count; }
    [[nodiscard]] RotatingIcon *arrow() const { return _arrow; }
    /// The core item of the first line; empty when there are no lines.
    [[nodiscard]] const QString &rowCoreItemId() const { return _rowCoreItemId; }

    void tap();
    void longPress();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeArrow();

    Context _context;
    QString _parentId;
    QString _prefix;
    LinesLookup _lines;
    QString _rowCoreItemId;
    QWidget *_countArea = nullptr;
    DetailBodySelect *_name = nullptr;
    ItemCountElement *_count = nullptr;
    RotatingIcon *_arrow = nullptr;
    LongPress *_longPress = nullptr;
    bool _pressed = false;
    bool _expanded = false;
};

} // namespace qor_item_contents::content_views
