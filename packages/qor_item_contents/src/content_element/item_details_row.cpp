/*
 * Keeps a stack of row widgets in step with the lines of one core item. refresh() reads the lines,
 * decides which of them deserve a row and passes their keys to the stack, whose callbacks make a
 * LineEntry or fill one from _current and _shown. Those two lists must therefore be up to date
 * before setKeys() is called. When the set or order of keys changes while the widget is visible,
 * the rows fade in.
 */
#include "item_details_row_p.h"

#include "line_entry_p.h"
#include "row_stack_p.h"
#include "view_support_p.h"

#include <qor_item_contents/detail_model.h>

#include <QGraphicsOpacityEffect>
#include <QSet>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace qor_item_contents::content_views {

ItemDetailsRow::ItemDetailsRow(Context context, QString coreItemId, QString parentId,
    QString prefix, LinesLookup lines, bool withGroups, QWidget *parent)
    : QWidget(parent)
    , _context(std::move(context))
    , _coreItemId(std::move(coreItemId))
    , _parentId(std::move(parentId))
    , _prefix(std::move(prefix))
    , _lines(std::move(lines))
    , _withGroups(withGroups)
{
    setObjectName(u"itemDetailsRow"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _stack = new RowStack(
        [this](int, QWidget *parent) -> QWidget * {
            return new LineEntry(_context, _prefix, _parentId, _withGroups, parent);
        },
        [this](QWidget *widget, int row) {
            // A row number is a position in _shown, which is then mapped to the line's index in
            // _current. Labels are judged by that index, so the line before counts even when it
            // has no row.
            if (row < _shown.size())
                static_cast<LineEntry *>(widget)->update(
                    _current.at(_shown.at(row)), showLabels(_current, _shown.at(row)));
        },
        this);
    layout->addWidget(_stack);
}

ItemDetailsRow::~ItemDetailsRow() = default;

bool ItemDetailsRow::showLabels(const QList<ItemContents> &lines, qsizetype index)
{
    if (index <= 0)
        return true;
    const ItemContents &before = lines.at(index - 1);
    if (!before.compound().isEmpty() || !before.children().isEmpty())
        return true;
    return std::none_of(before.uids().cbegin(), before.uids().cend(),
        [](const ItemUid &uid) { return uid.state() == UidStates::pending; });
}

void ItemDetailsRow::refresh()
{
    ItemContentsDetailModel *model = _context->model;
    _current = model ? _lines(false) : QList<ItemContents>();
    _shown.clear();
    // All lines here share one row key. While it is collapsed a line shows only its groups, so
    // a line without any gets no row: a long collapsed block makes nothing.
    const QString rowCoreItemId = _current.isEmpty() ? _coreItemId : coreItemIdOf(_current.first());
    const bool open = model
        && (model->isSelectedRow(rowCoreItemId, _parentId)
            || model->hasExpandedDetails(rowCoreItemId, _parentId));
    // Groups appear at the top level only, where the parent id is empty.
    const bool groups = _withGroups && _parentId.isEmpty();
    // Asked once for the parent and not per line: when it holds, each line gets a row even while
    // collapsed.
    const bool compound = groups && model && !model->getCompoundCoreItemIds(_parentId).isEmpty();
    QStringList keys;
    QSet<QString> seen;
    for (qsizetype i = 0; i < _current.size(); ++i) {
        const ItemContents &line = _current.at(i);
        if (!open && !compound && !(groups && !line.children().isEmpty()))
            continue;
        QString key = line.id();
        // Two lines with one id still get a row each.
        if (seen.contains(key))
            key += u'#' + QString::number(i);
        seen.insert(key);
        keys.append(key);
        _shown.append(i);
    }
    // Compared before _keys is overwritten; an edit that leaves the keys alone updates the rows
    // without a fade.
    const bool changed = keys != _keys;
    _keys = keys;
    _stack->setKeys(keys);
    if (changed && isVisible())
        fadeIn();
}

// Restarts the fade from transparent over 300 ms. A running fade is stopped first, and installing
// the new effect deletes the old one, as a widget holds one graphics effect at a time.
void ItemDetailsRow::fadeIn()
{
    if (_fade)
        _fade->stop();
    auto *effect = new QGraphicsOpacityEffect(_stack);
    effect->setOpacity(0);
    // The effect goes once the fade ends: an opacity effect paints the rows through an
    // offscreen pixmap, which a resting row has no need of.
    _stack->setGraphicsEffect(effect);
    _fade = new QVariantAnimation(this);
    _fade->setStartValue(0.0);
    _fade->setEndValue(1.0);
    _fade->setDuration(300);
    // The effect is the context object of the connection, so the lambda cannot run once the effect
    // is deleted.
    connect(_fade, &QVariantAnimation::valueChanged, effect,
        [effect](const QVariant &value) { effect->setOpacity(value.toReal()); });
    connect(
        _fade, &QVariantAnimation::finished, this, [this] { _stack->setGraphicsEffect(nullptr); });
    // The animation deletes itself when it stops; _fade is a QPointer and so becomes null by
    // itself.
    _fade->start(QAbstractAnimation::DeleteWhenStopped);
}

bool ItemDetailsRow::isFading() const
{
    return _fade && _fade->state() == QAbstractAnimation::Running;
}

QList<LineEntry *> ItemDetailsRow::entries() const
{
    QList<LineEntry *> result;
    for (QWidget *widget : _stack->rows())
        result.append(static_cast<LineEntry *>(widget));
    return result;
}

} // namespace qor_item_contents::content_views
