/*
 * Holds the editing state of one core item's lines between the host's stored lists and the rows
 * that show them. Lines are read through a lookup that returns either the current or the previous
 * list, and changes go back through the persist and delete callbacks. In between, a flat working
 * copy of lines, looked up by id, supplies the quantity editors and the plus and minus steps. An
 * edit updates that copy first, then the host, then the quantity text. Rows are addressed by
 * parent id plus core item id, and a placeholder with an empty id stands for "not found"
 * throughout.
 */
#include <qor_item_contents/detail_model.h>

#include <qor_core_support/enum_names.h>
#include <qor_entities/core_item.h>

using namespace Qt::StringLiterals;

namespace qor_item_contents {

QuantityFocus::QuantityFocus(QObject *parent)
    : QObject(parent)
{ }

QuantityFocus::~QuantityFocus() = default;

// Only emits a signal, so the model can ask for focus without knowing the widget that takes it.
void QuantityFocus::requestFocus()
{
    Q_EMIT focusRequested();
}

namespace {

// The floor for a typed quantity in _canChangeUidQuantity, and the part of the quantity that
// updateUidList exchanges for a new list.
[[nodiscard]] qsizetype confirmedCount(const ItemContents &line)
{
    return line.getUidsByState().size();
}

// Compares with isSameObject rather than by id, so the line passed in has to come from the same
// data as the list.
[[nodiscard]] bool containsSameLine(const QList<ItemContents> &lines, const ItemContents &line)
{
    return std::any_of(lines.cbegin(), lines.cend(),
        [&](const ItemContents &other) { return other.isSameObject(line); });
}

} // namespace

ItemContentsDetailModel::ItemContentsDetailModel(ItemContentsLookup itemContents,
    EditableCheck isEditable, Item item, PersistCallback persistItemContents,
    DeleteCallback deleteItemContents, ActiveIdCallback setActiveItemContentsId, QObject *parent)
    : ChangeNotifier(parent)
    , _itemContents(std::move(itemContents))
    , _isEditable(std::move(isEditable))
    , _item(std::move(item))
    , _persistItemContentsCallback(std::move(persistItemContents))
    , _deleteItemContentsCallback(std::move(deleteItemContents))
    , _setActiveItemContentsIdCallback(std::move(setActiveItemContentsId))
{
    // Both calls already use the lookup, so the host must be able to answer it while the model is
    // being constructed.
    _buildTempItemContentsList({});
    _expandIssues();
}

ItemContentsDetailModel::~ItemContentsDetailModel() = default;

QString ItemContentsDetailModel::coreItemId() const
{
    return _item.coreItem().id();
}

// Finds the top-level line that is `parentId` or has it nested, within the model's own core item.
// Failing that, the line now taking children is returned, which is how a child the host does not
// know yet still finds its parent. An empty `parentId` with no such line gives the placeholder, so
// callers test for an empty id.
ItemContents ItemContentsDetailModel::_fetchParentItemContents(const QString &parentId) const
{
    const QList<ItemContents> lines = _itemContents(false);
    const QString ownCoreItemId = coreItemId();
    for (const ItemContents &line : lines) {
        if ((line.id() == parentId || line.isNestedId(parentId))
            && line.item().coreItem().id() == ownCoreItemId)
            return line;
    }
    if (!_itemContentsParentId.isEmpty()) {
        for (const ItemContents &line : lines) {
            if (line.id() == _itemContentsParentId)
                return line;
        }
    }
    return ItemContents::placeholder();
}

// The previous parent is matched by core item and not by id, and the first match supplies the
// children. With no match the previous list is empty, and each child then counts as new.
QList<ItemContents> ItemContentsDetailModel::_getChildItemContentsList(
    const QString &parentId, bool isPrevious) const
{
    const ItemContents parent = _fetchParentItemContents(parentId);
    if (!isPrevious)
        return parent.children();
    const QString parentCoreItemId = parent.item().coreItem().id();
    for (const ItemContents &line : _itemContents(true)) {
        if (line.item().coreItem().id() == parentCoreItemId)
            return line.children();
    }
    return {};
}

QList<ItemContents> ItemContentsDetailModel::_getCompoundItemContentsList(
    const QString &parentId) const
{
    return _fetchParentItemContents(parentId).compound();
}

// A previous line is the counterpart only if core item, condition and balance all agree; ids are
// not compared. A line whose condition was just changed therefore has no counterpart, unless the
// previous list had a line with that condition too.
ItemContents ItemContentsDetailModel::_fetchPreviousItemContents(
    const ItemContents &line, const QString &parentId) const
{
    const QList<ItemContents> candidates
        = parentId.isEmpty() ? _itemContents(true) : _getChildItemContentsList(parentId, true);
    const QString lineCoreItemId = line.item().coreItem().id();
    for (const ItemContents &candidate : candidates) {
        if (candidate.item().coreItem().id() == lineCoreItemId
            && candidate.condition() == line.condition() && candidate.balance() == line.balance())
            return candidate;
    }
    return ItemContents::placeholder();
}

QList<ItemContents> ItemContentsDetailModel::getByCoreItemId(
    const QString &coreItemId, const QString &parentId, bool isPrevious) const
{
    // Without a parent, `coreItemId` is not looked at: the list is returned as the lookup gives
    // it, and the controller's lookup is already narrowed to this core item.
    if (parentId.isEmpty())
        return _itemContents(isPrevious);
    QList<ItemContents> result;
    for (const ItemContents &child : _getChildItemContentsList(parentId, isPrevious)) {
        if (child.item().coreItem().id() == coreItemId)
            result.append(child);
    }
    return result;
}

namespace {

// Keeps the order of first appearance: lines of core items B, A, B give B, A.
[[nodiscard]] QStringList distinctCoreItemIds(const QList<ItemContents> &lines)
{
    QStringList ids;
    QSet<QString> seen;
    for (const ItemContents &line : lines) {
        const QString &id = line.item().coreItem().id();
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}

} // namespace

QStringList ItemContentsDetailModel::getChildCoreItemIds(const QString &parentId) const
{
    return distinctCoreItemIds(_getChildItemContentsList(parentId));
}

QStringList ItemContentsDetailModel::getCompoundCoreItemIds(const QString &parentId) const
{
    return distinctCoreItemIds(_getCompoundItemContentsList(parentId));
}

bool ItemContentsDetailModel::isChild(const ItemContents &line, const QString &parentId) const
{
    const ItemContents parent = _fetchParentItemContents(parentId);
    return !parent.id().isEmpty() && containsSameLine(parent.children(), line);
}

// Only the number of unique ids is compared. With 3 before and 3 now the value counts as persisted
// even if the ids differ; with 3 before and 4 now it counts as changed.
EditorFieldValueStatuses ItemContentsDetailModel::getFieldValueStatus(
    const ItemContents &line, const QString &parentId) const
{
    const ItemContents previous = _fetchPreviousItemContents(line, parentId);
    if (previous.id().isEmpty())
        return EditorFieldValueStatuses::newValue;
    return previous.uids().size() == line.uids().size() ? EditorFieldValueStatuses::persistedValue
                                                        : EditorFieldValueStatuses::changedValue;
}

// A result of 0 can mean no previous line or a previous line without unique ids;
// getFieldValueStatus tells the two apart.
qsizetype ItemContentsDetailModel::getPreviousValue(
    const ItemContents &line, const QString &parentId) const
{
    const ItemContents previous = _fetchPreviousItemContents(line, parentId);
    return previous.id().isEmpty() ? 0 : previous.uids().size();
}

void ItemContentsDetailModel::_expandIssues()
{
    for (const ItemContents &line : _itemContents(false)) {
        const ItemContents previous = _fetchPreviousItemContents(line, {});
        // A line without a counterpart is new and has no earlier count to differ from, so its row
        // is left alone.
        if (!previous.id().isEmpty() && previous.uids().size() != line.uids().size())
            toggleDetails(line.item().coreItem().id(), true);
        for (const ItemContents &child : line.children()) {
            const ItemContents previousChild = _fetchPreviousItemContents(child, line.id());
            // The row key includes the parent's id, so the same core item under two parents has
            // two separate rows.
            if (!previousChild.id().isEmpty() && previousChild.uids().size() != child.uids().size())
                toggleDetails(child.item().coreItem().id(), true, line.id());
        }
    }
}

// A key is in at most one of the two sets: this method adds to the expanded rows only when the row
// is not selected, and toggleSelectedRow takes it out of them first. Opening the details of a
// selected row thus takes two calls, one to close the editor and one to expand.
void ItemContentsDetailModel::toggleDetails(
    const QString &coreItemId, bool isSilent, const QString &parentId)
{
    const QString key = rowKey(parentId, coreItemId);
    if (_selectedRows.contains(key)) {
        // Tapping a selected row only closes its quantity editor.
        _selectedRows.remove(key);
        notifyListeners();
        return;
    }
    // QSet::remove returns true when the key was there, so one call both tests and closes; the
    // insert runs only for a closed row.
    if (!_expandedDetails.remove(key))
        _expandedDetails.insert(key);
    notifyListeners(isSilent);
}

void ItemContentsDetailModel::toggleSelectedRow(const QString &coreItemId, const QString &parentId)
{
    // The quantity editor is an edit: a long press while editing is off must not open it.
    if (!canEdit())
        return;
    const QString key = rowKey(parentId, coreItemId);
    _expandedDetails.remove(key);
    if (!_selectedRows.remove(key))
        _selectedRows.insert(key);
    notifyListeners();
}

bool ItemContentsDetailModel::hasExpandedDetails(
    const QString &coreItemId, const QString &parentId) const
{
    return _expandedDetails.contains(rowKey(parentId, coreItemId));
}

bool ItemContentsDetailModel::isSelectedRow(
    const QString &coreItemId, const QString &parentId) const
{
    return _selectedRows.contains(rowKey(parentId, coreItemId));
}

// Asks the host on each call and stores nothing, so a switch of the edit mode takes effect at
// once.
bool ItemContentsDetailModel::canEdit() const
{
    return _isEditable();
}

bool ItemContentsDetailModel::canEditUids() const
{
    return canEdit();
}

bool ItemContentsDetailModel::_isCompound(const ItemContents &line, const QString &parentId) const
{
    return containsSameLine(_getCompoundItemContentsList(parentId), line);
}

// Compound lines keep their quantity even while editing is on; a line counts as compound only in
// relation to the given parent.
bool ItemContentsDetailModel::canEditQuantity(
    const ItemContents &line, const QString &parentId) const
{
    return canEdit() && !_isCompound(line, parentId);
}

bool ItemContentsDetailModel::canEditCondition(
    const ItemContents &line, const QString &parentId) const
{
    return !_isCompound(line, parentId);
}

int ItemContentsDetailModel::getBalanceFlex(const ItemContents &line, const QString &parentId) const
{
    return canEditCondition(line, parentId) ? 2 : 4;
}

int ItemContentsDetailModel::getConditionFlex(
    const ItemContents &line, const QString &parentId) const
{
    return canEditCondition(line, parentId) ? 2 : 4;
}

ItemContents ItemContentsDetailModel::_getTempItemContents(const QString &id) const
{
    // The working copy comes first because it has the latest edit, which the host's list may not
    // show yet.
    for (const ItemContents &line : _tempItemContents) {
        if (line.id() == id)
            return line;
    }
    // While a line takes children the working copy holds only that line's children and
    // compound items, yet the block still shows every line of the core item with its quantity
    // text. Those lines are read from the host, so a typed quantity is stored, not dropped on
    // the placeholder while the text goes on showing it.
    for (const ItemContents &line : _itemContents(false)) {
        if (line.id() == id)
            return line;
        for (const QList<ItemContents> *nested : {&line.children(), &line.compound()}) {
            for (const ItemContents &inner : *nested) {
                if (inner.id() == id)
                    return inner;
            }
        }
    }
    return ItemContents::placeholder();
}

// Creates the editor on first request and keeps it under the line's id, so later calls get the
// same object with its typed text. The model keeps ownership; callers must not delete the pointer.
TextEditingController *ItemContentsDetailModel::getValueEditor(const QString &id)
{
    auto found = _valueEditors.constFind(id);
    if (found != _valueEditors.cend())
        return found.value().get();
    auto editor = std::make_shared<TextEditingController>(
        QString::number(_getTempItemContents(id).uids().size()));
    // Captures the id and not the line: each change of text looks the line up again, so it starts
    // from the latest edit rather than from the state at creation.
    connect(
        editor.get(), &TextEditingController::textChanged, this, [this, id](const QString &text) {
            bool ok = false;
            const qint64 quantity = text.toLongLong(&ok);
            _updateItemContentQuantity(
                _getTempItemContents(id), ok ? std::optional<qint64>(quantity) : std::nullopt);
        });
    _valueEditors.insert(id, editor);
    return editor.get();
}

// One object per id, so whoever requests the focus and whoever listens for it meet on the same
// signal.
QuantityFocus *ItemContentsDetailModel::getFocusNode(const QString &id)
{
    auto found = _focusNodes.constFind(id);
    if (found != _focusNodes.cend())
        return found.value().get();
    auto focus = std::make_shared<QuantityFocus>();
    _focusNodes.insert(id, focus);
    return focus.get();
}

// Reads the text and not the line, and creates the editor if there is none yet. An emptied field
// or "12a" gives nullopt.
std::optional<qint64> ItemContentsDetailModel::getCurrentQuantity(const QString &id)
{
    bool ok = false;
    const qint64 quantity = getValueEditor(id)->text().toLongLong(&ok);
    return ok ? std::optional<qint64>(quantity) : std::nullopt;
}

// A refused quantity leaves `updated` equal to the line, so the final step writes the old count
// back over the typed text. With 5 unique ids of which 2 are confirmed, typing 4 is stored, while
// typing 1 puts 5 back. A quantity equal to the count ends here, which also stops the round trip
// when a text set by _updateValueEditor comes back as a change.
void ItemContentsDetailModel::_updateItemContentQuantity(
    const ItemContents &line, std::optional<qint64> quantity)
{
    // A text that is not a whole number (an emptied field) is left as typed: the user is
    // still writing, and the line keeps its unique ids.
    if (!quantity || *quantity == line.uids().size())
        return;
    ItemContents updated = line;
    if (_canChangeUidQuantity(line, *quantity)) {
        updated = line.withChangedQuantity(*quantity);
        // Must come before the text is updated: a change of text looks the line up in the working
        // copy, and there it has to find the new count.
        _persistItemContents(updated);
    }
    _updateValueEditor(updated);
}

bool ItemContentsDetailModel::_canChangeUidQuantity(const ItemContents &line, qint64 quantity) const
{
    // While editing is off the quantity stays as it is, whether it comes from the buttons or
    // from the soft editor's text.
    if (!canEditUids())
        return false;
    // The comparison is strict: with 2 confirmed ids the lowest accepted quantity is 3, and with
    // none it is 1.
    return quantity > confirmedCount(line);
}

void ItemContentsDetailModel::_updateValueEditor(const ItemContents &line)
{
    // The placeholder has an empty id; going on would create an editor under that empty key.
    if (line.id().isEmpty())
        return;
    const qint64 count = line.uids().size();
    // The text is set only when its number differs, so a text that already reads as the right
    // count is not rewritten under the user's hands.
    if (getCurrentQuantity(line.id()) != count)
        getValueEditor(line.id())->setText(QString::number(count));
}

void ItemContentsDetailModel::increaseQuantity(const QString &id)
{
    const ItemContents line = _getTempItemContents(id);
    _updateItemContentQuantity(line, line.uids().size() + 1);
}

void ItemContentsDetailModel::decreaseQuantity(const QString &id)
{
    const ItemContents line = _getTempItemContents(id);
    _updateItemContentQuantity(line, line.uids().size() - 1);
}

// Exchanges the confirmed ids for `uids` and keeps the unconfirmed rest of the quantity. With 5 in
// the text and 2 confirmed, a list of 3 gives 5 + 3 - 2 = 6, so 3 remain unconfirmed as before.
// The starting quantity comes from the text, and while that is not a whole number nothing is
// stored.
void ItemContentsDetailModel::updateUidList(const ItemContents &line, const QList<ItemUid> &uids)
{
    if (!canEditUids())
        return;
    const std::optional<qint64> quantity = getCurrentQuantity(line.id());
    if (!quantity)
        return;
    const qint64 newQuantity = *quantity + uids.size() - confirmedCount(line);
    const ItemContents updated
        = line.withChanges(ItemContentsChanges {.uids = uids}).withChangedQuantity(newQuantity);
    _persistItemContents(updated);
    _updateValueEditor(updated);
}

// Offers each balance there is, whatever the item. The enum name is both the value's key and the
// end of the translation key: the prefix "item_contents" gives "item_contents.balance_" followed
// by the name.
QList<DataValue> ItemContentsDetailModel::buildBalanceDataValues(
    const QString &prefix, const Translate &translate)
{
    QList<DataValue> values;
    for (const ItemBalances balance : enumValues<ItemBalances>()) {
        const QString name = enumName(balance);
        const QString text = translate(prefix + u".balance_"_s + name);
        values.append(DataValue(name, text, text, true));
    }
    return values;
}

// Unlike the balances, the conditions are limited to those of the item's own core item, in its
// order.
QList<DataValue> ItemContentsDetailModel::buildConditionDataValues(
    const Item &item, const QString &prefix, const Translate &translate)
{
    QList<DataValue> values;
    for (const ItemConditions condition : item.coreItem().conditions()) {
        const QString name = enumName(condition);
        const QString text = translate(prefix + u".condition_"_s + name);
        values.append(DataValue(name, text, text, true));
    }
    return values;
}

void ItemContentsDetailModel::updateBalance(
    ItemBalances balance, const ItemContents &line, const QString &parentId)
{
    if (canEditCondition(line, parentId) && balance != line.balance())
        _persistItemContents(line.withChanges(ItemContentsChanges {.balance = balance}));
}

void ItemContentsDetailModel::updateCondition(
    ItemConditions condition, const ItemContents &line, const QString &parentId)
{
    if (canEditCondition(line, parentId) && condition != line.condition())
        _persistItemContents(line.withChanges(ItemContentsChanges {.condition = condition}));
}

// Fills the working copy in one of two ways. For a line with 2 children and 1 compound item, its
// id as parent gives those 3 nested lines without the line itself; when no parent is found, the
// line and its nested lines give 4 entries. Edits that have not reached the host are lost on each
// rebuild.
void ItemContentsDetailModel::_buildTempItemContentsList(const QString &parentId)
{
    _tempItemContents.clear();
    const ItemContents parent = _fetchParentItemContents(parentId);
    if (!parent.id().isEmpty()) {
        _tempItemContents.append(parent.children());
        _tempItemContents.append(parent.compound());
        return;
    }
    for (const ItemContents &line : _itemContents(false)) {
        _tempItemContents.append(line);
        _tempItemContents.append(line.children());
        _tempItemContents.append(line.compound());
    }
}

// The replaced line moves to the end. The working copy is read by id, so its order carries no
// meaning.
void ItemContentsDetailModel::_persistTempItemContents(const ItemContents &line)
{
    _tempItemContents.removeIf([&](const ItemContents &other) { return other.id() == line.id(); });
    _tempItemContents.append(line);
}

// The host stores top-level lines, so a nested line is first put into its parent and the whole
// parent is handed over. A top-level line finds itself as parent, which the id comparison catches,
// and goes out as it is. The placeholder is dropped at the start.
void ItemContentsDetailModel::_persistItemContents(const ItemContents &line)
{
    if (line.id().isEmpty())
        return;
    _persistTempItemContents(line);
    ItemContents result = line;
    const ItemContents parent = _fetchParentItemContents(line.id());
    if (!parent.id().isEmpty() && parent.id() != line.id())
        result = parent.withPersistedChild(line);
    // The two flags are isDelete and isSilent, in that order.
    _persistItemContentsCallback(result, false, false);
}

// The parent id and the working copy are set before the callback, because the controller notifies
// its listeners from there and they may read this model at once.
void ItemContentsDetailModel::setParentId(const QString &id)
{
    _itemContentsParentId = id;
    _buildTempItemContentsList(id);
    _setActiveItemContentsIdCallback(id);
    notifyListeners();
}

// Tells neither the controller nor the listeners; the controller's callers clear their active id
// themselves. The id must be cleared before the rebuild, or _fetchParentItemContents would fall
// back to the old parent and fill the copy with its children again.
void ItemContentsDetailModel::closeChildren()
{
    _itemContentsParentId.clear();
    _buildTempItemContentsList({});
}

// Matches by the item's id, not the line's, and removes only the first line found.
void ItemContentsDetailModel::removeItemContent(const Item &item)
{
    if (!canEdit())
        return;
    for (const ItemContents &line : _itemContents(false)) {
        if (line.item().id() == item.id()) {
            _deleteItemContentsCallback(line);
            return;
        }
    }
}

void ItemContentsDetailModel::removeNestedItemContent(const Item &item, const QString &parentId)
{
    if (!canEdit())
        return;
    const ItemContents parent = _fetchParentItemContents(parentId);
    if (parent.id().isEmpty())
        return;
    for (const ItemContents &child : parent.children()) {
        if (child.item().id() == item.id()) {
            // Removing a child is a change of its parent for the host, so it goes through the
            // persist callback and not the delete callback.
            _persistItemContents(parent.withPersistedChild(child, {.isDelete = true}));
            return;
        }
    }
}

// A call without `forced` does nothing, so a view letting go of the model cannot end it while the
// controller still hands it out. The controller passes true when the edit mode changes or it is
// disposed itself, and getDetailModel then builds a new model.
void ItemContentsDetailModel::dispose(bool forced)
{
    if (forced && !isDisposed())
        ChangeNotifier::dispose();
}

QString ItemContentsDetailModel::toString() const
{
    return _item.getName(u"en"_s) + u", with "_s + QString::number(_tempItemContents.size())
        + u" temp item contents for core item = "_s + coreItemId();
}

} // namespace qor_item_contents
