#include <qor_item_contents/item_contents_controller.h>

#include <qor_entities/core_item.h>

#include <QSet>

#include <algorithm>

namespace qor_item_contents {

QorItemContentsController::QorItemContentsController(
    ItemContentsLookup itemContents, ItemsLookup items, PersistCallback onPersist, QObject *parent)
    : ChangeNotifier(parent)
    , _itemContents(std::move(itemContents))
    , _items(std::move(items))
    , _onPersist(std::move(onPersist))
{ }

QorItemContentsController::~QorItemContentsController() = default;

namespace {

/// Appends the core item ids of `lines` that `seen` does not hold yet, each once, in order.
void appendNewCoreItemIds(const QList<ItemContents> &lines, QSet<QString> &seen, QStringList &ids)
{
    for (const ItemContents &line : lines) {
        const QString &id = line.item().coreItem().id();
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
}

/// The lines that `keep` accepts; with `flatten`, a parent stands once without its nested lines
/// and its children and compound lines follow as lines of their own. A parent is copied only
/// when it is kept, so a detail model's read of one core item stays cheap on a long list.
template<typename Keep>
[[nodiscard]] QList<ItemContents> workingLines(
    const QList<ItemContents> &lines, bool flatten, Keep keep)
{
    QList<ItemContents> result;
    for (const ItemContents &line : lines) {
        if (!flatten) {
            if (keep(line))
                result.append(line);
            continue;
        }
        if (keep(line)) {
            result.append(line.withChanges(ItemContentsChanges {
                .children = QList<ItemContents> {}, .compound = QList<ItemContents> {}}));
        }
        for (const ItemContents &child : line.children()) {
            if (keep(child))
                result.append(child);
        }
        for (const ItemContents &compound : line.compound()) {
            if (keep(compound))
                result.append(compound);
        }
    }
    return result;
}

} // namespace

bool QorItemContentsController::_isFlattened() const
{
    // The summary lets children and compound lines stand on their own, so each is grouped under
    // its own core item rather than under its parent's. Edits need the nesting.
    return _summaryPerCoreItem && !_canEdit;
}

QList<ItemContents> QorItemContentsController::_buildItemContentsList(bool isPrevious) const
{
    if (!_isFlattened())
        return _itemContents(isPrevious);
    return workingLines(_itemContents(isPrevious), true, [](const ItemContents &) { return true; });
}

QList<ItemContents> QorItemContentsController::itemContentsList() const
{
    return _buildItemContentsList(false);
}

ItemContents QorItemContentsController::activeItemContents() const
{
    if (!_activeItemContentsId.isEmpty()) {
        for (const ItemContents &line : _buildItemContentsList(false)) {
            if (line.id() == _activeItemContentsId)
                return line;
        }
    }
    return ItemContents::placeholder();
}

QStringList QorItemContentsController::coreItemIds() const
{
    QStringList ids;
    QSet<QString> seen;
    appendNewCoreItemIds(_buildItemContentsList(false), seen, ids);
    return ids;
}

QStringList QorItemContentsController::removedCoreItemIds() const
{
    const QStringList current = coreItemIds();
    QSet<QString> seen(current.cbegin(), current.cend());
    QStringList ids;
    appendNewCoreItemIds(_buildItemContentsList(true), seen, ids);
    return ids;
}

bool QorItemContentsController::hasVisibleDivider(const QString &coreItemId) const
{
    if (_canEdit)
        return true;
    const QList<ItemContents> lines = _buildItemContentsList(false);
    const auto first = std::find_if(lines.cbegin(), lines.cend(),
        [&](const ItemContents &line) { return line.item().coreItem().id() == coreItemId; });
    // A core item without lines counts as standing before the first line.
    const qsizetype position = first == lines.cend() ? -1 : first - lines.cbegin();
    return position + 1 < lines.size();
}

QList<ItemContents> QorItemContentsController::_linesOfCoreItem(
    const QString &coreItemId, bool isPrevious) const
{
    return workingLines(_itemContents(isPrevious), _isFlattened(),
        [&](const ItemContents &line) { return line.item().coreItem().id() == coreItemId; });
}

ItemContentsDetailModel *QorItemContentsController::getDetailModel(const QString &coreItemId)
{
    // The active line's own core item is not handed out in its place: with no side panel to
    // show that line's children, every block made meanwhile showed and edited that line.
    const QString &key = coreItemId;
    if (ItemContentsDetailModel *model = _detailModelsByCoreItemId.value(key);
        model && !model->isDisposed())
        return model;
    std::unique_ptr<ItemContentsDetailModel> built = _buildDetailModel(key);
    ItemContentsDetailModel *model = built.get();
    _ownedModels.push_back(std::move(built));
    _detailModels.append(model);
    _detailModelsByCoreItemId.insert(key, model);
    return model;
}

std::unique_ptr<ItemContentsDetailModel> QorItemContentsController::_buildDetailModel(
    const QString &coreItemId)
{
    Item item = Item::placeholder();
    for (const Item &known : _items()) {
        if (known.coreItem().id() == coreItemId) {
            item = known;
            break;
        }
    }
    // The models are owned by the controller and end before it, so `this` outlives them.
    return std::make_unique<ItemContentsDetailModel>(
        [this, coreItemId](bool isPrevious) { return _linesOfCoreItem(coreItemId, isPrevious); },
        [this] { return _canEdit; }, std::move(item),
        [this](const ItemContents &line, bool isDelete, bool isSilent) {
            _persistItemContents(line, {.isDelete = isDelete, .isSilent = isSilent});
        },
        [this](const ItemContents &line) { _persistItemContents(line, {.isDelete = true}); },
        [this](const QString &id) { _setActiveItemContentsId(id); });
}

void QorItemContentsController::_persistItemContents(
    const ItemContents &line, const PersistArgs &args)
{
    // Always the host's top-level lines: the summary's flattened list is only for reading.
    QList<ItemContents> lines = _itemContents(false);
    const auto found = std::find_if(lines.cbegin(), lines.cend(),
        [&](const ItemContents &other) { return other.id() == line.id(); });
    bool isSilent = args.isSilent;
    if (found == lines.cend()) {
        // Deleting a line the host no longer has leaves its list as it is; appending it would
        // bring the deleted line back.
        if (args.isDelete)
            return;
        lines.append(line);
    } else {
        const qsizetype position = found - lines.cbegin();
        lines.removeAt(position);
        if (!args.isDelete) {
            lines.insert(position, line);
            // The host stores the list and rebuilds the views; a notification from here would
            // rebuild them once more for every keystroke in a quantity text.
            isSilent = true;
        }
    }
    _onPersist(lines);
    notifyListeners(isSilent);
}

void QorItemContentsController::_setActiveItemContentsId(const QString &id)
{
    _activeItemContentsId = id;
    notifyListeners();
}

QList<Item> QorItemContentsController::getUniqueItems() const
{
    // The same item record, not the same id: two records with one id both stay. Records are
    // told apart by their shared data, which only the item itself can compare.
    QList<Item> items;
    const auto addOnce = [&items](const Item &item) {
        const bool known = std::any_of(items.cbegin(), items.cend(),
            [&](const Item &other) { return other.isSameObject(item); });
        if (!known)
            items.append(item);
    };
    for (const ItemContents &line : _buildItemContentsList(false)) {
        addOnce(line.item());
        for (const ItemContents &child : line.children())
            addOnce(child.item());
    }
    return items;
}

void QorItemContentsController::setCanEdit(bool value)
{
    if (value == _canEdit)
        return;
    _canEdit = value;
    // Children are added only while editing, and the models that took the active line end
    // here.
    _activeItemContentsId.clear();
    clearDetailModels();
}

void QorItemContentsController::toggleSummary()
{
    _summaryPerCoreItem = !_summaryPerCoreItem;
    notifyListeners();
}

void QorItemContentsController::resetItemPane()
{
    // A copy: setParentId reaches the controller's listeners, which may ask for more models.
    const QList<ItemContentsDetailModel *> models = _detailModels;
    for (ItemContentsDetailModel *model : models) {
        if (!model->itemContentsParentId().isEmpty() && !model->isDisposed())
            model->setParentId({});
    }
    _setActiveItemContentsId({});
}

void QorItemContentsController::endItemPane(ItemContentsDetailModel *model)
{
    if (!model || model->itemContentsParentId().isEmpty())
        return;
    if (model->itemContentsParentId() == _activeItemContentsId)
        _activeItemContentsId.clear();
    model->closeChildren();
}

void QorItemContentsController::settleItemPane()
{
    const QList<ItemContents> lines = _itemContents(false);
    const auto listed = [&lines](const QString &id) {
        return std::any_of(lines.cbegin(), lines.cend(),
            [&](const ItemContents &line) { return line.id() == id || line.isNestedId(id); });
    };
    for (ItemContentsDetailModel *model : std::as_const(_detailModels)) {
        if (!model->isDisposed() && !model->itemContentsParentId().isEmpty()
            && !listed(model->itemContentsParentId()))
            model->closeChildren();
    }
    if (!_activeItemContentsId.isEmpty() && !listed(_activeItemContentsId))
        _activeItemContentsId.clear();
}

void QorItemContentsController::reloadContentsList()
{
    notifyListeners();
}

void QorItemContentsController::clearDetailModels()
{
    for (ItemContentsDetailModel *model : std::as_const(_detailModels)) {
        if (!model->isDisposed()) {
            model->dispose(true);
            disconnect(model, &ChangeNotifier::changed, nullptr, nullptr);
        }
    }
    _detailModels.clear();
    _detailModelsByCoreItemId.clear();
}

void QorItemContentsController::dispose()
{
    if (isDisposed())
        return;
    clearDetailModels();
    ChangeNotifier::dispose();
}

} // namespace qor_item_contents
