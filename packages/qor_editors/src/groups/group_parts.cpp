/*
 * Builds translation keys and lays out the rows that the group views share. Laying out first
 * empties the column, then wraps the same widgets in new row layouts as packFieldRows divides
 * them; rowShapes reads such rows back from the finished column.
 */
#include "group_parts_p.h"

#include <qor_editors/field_rows.h>
#include <QBoxLayout>
#include <QLayoutItem>
#include <QSpacerItem>

using namespace Qt::StringLiterals;

namespace qor_editors::groups_detail {

QString elementKey(const QString &prefix, EditorElements element, const QString &suffix)
{
    return u"editor_element."_s + prefix + enumNameView(element) + suffix;
}

QString fieldKey(const QString &prefix, EditorElements element, EditFields field)
{
    return elementKey(prefix, element, u'_' + enumName(field));
}

QVBoxLayout *makeColumn(QWidget *owner, const QMargins &margins)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(margins);
    column->setSpacing(0);
    return column;
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // A nested layout is itself the item taken, so it is emptied first and then deleted as the
        // item below. Deleting an item that holds a widget leaves the widget alive, still a child
        // of its parent.
        if (QLayout *nested = item->layout())
            clearLayout(nested);
        delete item;
    }
}

void layOutRows(
    QVBoxLayout *column, const QList<QWidget *> &items, int columnCount, bool withSpacers, int gap)
{
    // Comes first so that widgets kept from the last layout are free of their old rows before they
    // join new ones.
    clearLayout(column);
    for (const FieldRow &packed : packFieldRows(items.size(), columnCount, withSpacers)) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(gap);
        for (qsizetype i = packed.first; i < packed.first + packed.count; ++i) {
            QWidget *item = items.at(i);
            // Columns share the width by stretch alone, whatever each item would like.
            QSizePolicy policy = item->sizePolicy();
            policy.setHorizontalPolicy(QSizePolicy::Ignored);
            item->setSizePolicy(policy);
            row->addWidget(item, 1, Qt::AlignTop);
            // A widget added to a parent already on screen stays hidden until shown, as does one
            // hidden earlier, such as a no-content label.
            item->show();
        }
        // One stretch unit per empty column matches the 1 each item gets: one item beside a spacer
        // of 2 takes a third of the width.
        if (packed.spacer > 0)
            row->addStretch(packed.spacer);
        column->addLayout(row);
    }
}

QList<RowShape> rowShapes(QLayout *column)
{
    QList<RowShape> shapes;
    for (int r = 0; r < column->count(); ++r) {
        auto *row = qobject_cast<QBoxLayout *>(column->itemAt(r)->layout());
        // Entries of the column that are not box layouts are no rows and are passed over.
        if (!row)
            continue;
        RowShape shape;
        for (int i = 0; i < row->count(); ++i) {
            QLayoutItem *item = row->itemAt(i);
            if (QWidget *widget = item->widget())
                shape.items.append(widget);
            else if (item->spacerItem())
                shape.spacer += row->stretch(i);
        }
        shapes.append(shape);
    }
    return shapes;
}

} // namespace qor_editors::groups_detail
