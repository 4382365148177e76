/*
 * Shows choices as fixed-height rows that report a click to a callback. The view owns a model,
 * which holds the choices, and a delegate, which paints each row from two roles: the display text
 * and the check state. New choices pass through the view to the model, after which the view refits
 * its own height to the row count. A click hands over the choice at that row and changes nothing
 * here: a row looks selected only when the choices set say so.
 */
#include "choice_list_p.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QPainter>

using namespace Qt::StringLiterals;

namespace qor_editors::groups_detail {

ChoiceListModel::ChoiceListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

ChoiceListModel::~ChoiceListModel() = default;

void ChoiceListModel::setChoices(const QList<DataValue> &choices)
{
    // Another count means other rows, so the view must drop what it knows of them, and the
    // assignment has to stand between begin and end. With equal counts, say three choices of which
    // another is now selected, the rows stay and only their contents are announced as changed.
    if (choices.size() != _choices.size()) {
        beginResetModel();
        _choices = choices;
        endResetModel();
        return;
    }
    _choices = choices;
    // An empty list has no rows to announce: its last index would be row -1.
    if (!_choices.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(_choices.size()) - 1));
}

int ChoiceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_choices.size());
}

QVariant ChoiceListModel::data(const QModelIndex &index, int role) const
{
    // An index that is invalid, from another model or past the current rows gives an empty value,
    // which keeps the at() below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DataValue &choice = _choices.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return choice.displayValue();
    case Qt::CheckStateRole:
        return choice.isSelected() ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

namespace {

class ChoiceDelegate final : public QStyledItemDelegate
{
public:
    ChoiceDelegate(bool withTickBoxes, QObject *parent)
        : QStyledItemDelegate(parent)
        , _withTickBoxes(withTickBoxes)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const AppTheme &theme = currentTheme(qobject_cast<const QWidget *>(option.widget));
        const TextStyle &style = theme.textTheme.bodyMedium;
        const bool selected = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // The highlight is a pale tone made to lie under text, as the summary and the choice
        // tiles use it; as the ink itself it all but vanishes on the card.
        const QColor ink = style.color;
        // The painter serves the other rows too, so the font and pen set here must not leak into
        // them.
        painter->save();
        QRect rect = option.rect;
        if (selected)
            painter->fillRect(rect, theme.highlightColor);
        if (_withTickBoxes) {
            const int side = 24;
            // Centres the box in the row: with a height of 40 and a side of 24 it starts 8 pixels
            // below the top.
            const QRect box(
                rect.left(), rect.top() + (ChoiceListView::rowHeight - side) / 2, side, side);
            const QIcon icon
                = materialIcon(selected ? u"check_box" : u"check_box_outline_blank", ink, side);
            icon.paint(painter, box);
            // QRect::right() is the last pixel inside the box, so for a row starting at 0 it is 23
            // and the text starts at 35.
            rect.setLeft(box.right() + 12);
        }
        painter->setFont(style.font);
        painter->setPen(ink);
        // Elided to the width left after the tick box, so this must follow the shift of the left
        // edge.
        const QString text
            = QFontMetrics(style.font)
                  .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, rect.width());
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }

    [[nodiscard]] QSize sizeHint(
        const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), ChoiceListView::rowHeight};
    }

private:
    bool _withTickBoxes;
};

} // namespace

ChoiceListView::ChoiceListView(bool withTickBoxes, QWidget *parent)
    : QListView(parent)
    , _withTickBoxes(withTickBoxes)
    , _model(new ChoiceListModel(this))
{
    setModel(_model);
    setItemDelegate(new ChoiceDelegate(withTickBoxes, this));
    // Holds because the delegate gives each row the same height; the view may then measure one row
    // for all.
    setUniformItemSizes(true);
    // The highlight comes from the choices' own flag, so the view keeps no selection beside it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (_onTap && index.isValid())
            _onTap(_model->choices().at(index.row()));
    });
    fitHeight();
}

ChoiceListView::~ChoiceListView() = default;

void ChoiceListView::setChoices(const QList<DataValue> &choices)
{
    _model->setChoices(choices);
    fitHeight();
}

QSize ChoiceListView::sizeHint() const
{
    return {QListView::sizeHint().width(), int(_model->choices().size()) * rowHeight};
}

QSize ChoiceListView::minimumSizeHint() const
{
    // No minimum width, so a layout may narrow the list; the delegate then elides the texts.
    return {0, int(_model->choices().size()) * rowHeight};
}

void ChoiceListView::fitHeight()
{
    // Three choices make 120 pixels and none make 0. It has to run after each change of the count,
    // since no scroll bar would reveal rows beyond the height.
    setFixedHeight(int(_model->choices().size()) * rowHeight);
}

} // namespace qor_editors::groups_detail
