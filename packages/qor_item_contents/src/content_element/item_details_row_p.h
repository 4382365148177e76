#pragma once

#include "view_context_p.h"

#include <qor_entities/item_contents.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QVariantAnimation;

namespace qor_item_contents::content_views {

class LineEntry;
class RowStack;

/// The line rows of one core item under one parent.
class ItemDetailsRow final : public QWidget
{
    Q_OBJECT
public:
    ItemDetailsRow(Context context, QString coreItemId, QString parentId, QString prefix,
        LinesLookup lines, bool withGroups, QWidget *parent = nullptr);
    ~ItemDetailsRow() override;
    Q_DISABLE_COPY_MOVE(ItemDetailsRow)

    void refresh();
    /// The entries made now, in line order.
    [[nodiscard]] QList<LineEntry *> entries() const;
    [[nodiscard]] RowStack *stack() const { return _stack; }
    /// True while a change of rows fades in.
    [[nodiscard]] bool isFading() const;

    /// Whether the line at `index` shows its field labels: the first always, a later one when
    /// the line before it has children or compound items, or none of its ids is pending.
    [[nodiscard]] static bool showLabels(const QList<ItemContents> &lines, qsizetype index);

private:
    void fadeIn();

    Context _context;
    QString _coreItemId;
    QString _parentId;
    QString _prefix;
    LinesLookup _lines;
    bool _withGroups;
    QList<ItemContents> _current;
    // The indices in _current of the lines that have a row.
    QList<qsizetype> _shown;
    QStringList _keys;
    RowStack *_stack = nullptr;
    QPointer<QVariantAnimation> _fade;
};

} // namespace qor_item_contents::content_views
