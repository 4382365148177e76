#pragma once

#include <qor_core_support/change_notifier.h>
#include <qor_entities/item.h>
#include <qor_entities/item_contents.h>
#include <qor_item_contents/detail_model.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace qor_item_contents {

struct PersistItemContentsArgs
{
    bool isDelete = false;
    bool isSilent = false;
};

/// The item contents of one transaction as an editor or a comparison page shows them. It keeps
/// no copy of the lines: every read asks the host again, so a list the host has stored shows at
/// the next read without a refresh. Every change of a line goes back to the host as the whole
/// list of top-level lines. One detail model per core item is made on first request and kept
/// until the edit mode changes or the controller ends.
class QorItemContentsController final : public ChangeNotifier
{
    Q_OBJECT
public:
    /// The top-level lines of the current version, or of the previous one it is compared with.
    using ItemContentsLookup = std::function<QList<ItemContents>(bool isPrevious)>;
    using ItemsLookup = std::function<QList<Item>()>;
    using PersistCallback = std::function<void(const QList<ItemContents> &lines)>;

    using PersistArgs = PersistItemContentsArgs;

    QorItemContentsController(ItemContentsLookup itemContents, ItemsLookup items,
        PersistCallback onPersist, QObject *parent = nullptr);
    ~QorItemContentsController() override;
    Q_DISABLE_COPY_MOVE(QorItemContentsController)

    [[nodiscard]] bool canEdit() const { return _canEdit; }
    [[nodiscard]] bool summaryPerCoreItem() const { return _summaryPerCoreItem; }
    [[nodiscard]] const QString &activeItemContentsId() const { return _activeItemContentsId; }

    /// The working list of the current version: the host's lines, or, while the summary is on
    /// and editing is off, every parent, child and compound line as a line of its own.
    [[nodiscard]] QList<ItemContents> itemContentsList() const;
    /// The line whose children are being added; the placeholder line when none is.
    [[nodiscard]] ItemContents activeItemContents() const;
    /// The distinct core item ids of the working list, in order of first appearance.
    [[nodiscard]] QStringList coreItemIds() const;
    /// The distinct core item ids of the previous version's working list that the current one
    /// lacks, in order of first appearance: lines the compared version had and this one has not.
    [[nodiscard]] QStringList removedCoreItemIds() const;
    [[nodiscard]] bool hasVisibleDivider(const QString &coreItemId) const;

    /// The detail model of the core item, whichever line is taking children: each block reads
    /// its own core item's lines. The controller owns it; it stays valid for as long as the
    /// controller lives, also after the edit mode has changed and it no longer notifies.
    [[nodiscard]] ItemContentsDetailModel *getDetailModel(const QString &coreItemId);
    /// The detail models made since the last clear, in order of creation.
    [[nodiscard]] const QList<ItemContentsDetailModel *> &detailModels() const
    {
        return _detailModels;
    }

    /// The items of the working list's lines and of their children (not of compound lines), each
    /// item record once, in order of appearance.
    [[nodiscard]] QList<Item> getUniqueItems() const;

    /// A new value ends the detail models made so far and the active line; the same value
    /// changes nothing.
    void setCanEdit(bool value);
    void toggleSummary();
    /// Closes the children pane of every detail model and clears the active line.
    void resetItemPane();
    /// Ends the taking of children of the model's line, without notifying anyone: the block
    /// of the model was made anew and reads it afresh.
    void endItemPane(ItemContentsDetailModel *model);
    /// Ends the taking of children of every line the host no longer has, without notifying:
    /// called by the list before it reads the lines.
    void settleItemPane();
    void reloadContentsList();
    void clearDetailModels();
    void dispose() override;

private:
    friend struct ItemContentsControllerTestAccess;

    [[nodiscard]] bool _isFlattened() const;
    [[nodiscard]] QList<ItemContents> _buildItemContentsList(bool isPrevious) const;
    [[nodiscard]] QList<ItemContents> _linesOfCoreItem(
        const QString &coreItemId, bool isPrevious) const;
    [[nodiscard]] std::unique_ptr<ItemContentsDetailModel> _buildDetailModel(
        const QString &coreItemId);
    void _persistItemContents(const ItemContents &line, const PersistArgs &args = {});
    void _setActiveItemContentsId(const QString &id);

    ItemContentsLookup _itemContents;
    ItemsLookup _items;
    PersistCallback _onPersist;

    bool _canEdit = false;
    bool _summaryPerCoreItem = false;
    QString _activeItemContentsId;
    QList<ItemContentsDetailModel *> _detailModels;
    // Keyed by the core item id asked for, not the model's item's: a core item no item is known
    // for gets a model on the placeholder item, whose core item id is empty.
    QHash<QString, ItemContentsDetailModel *> _detailModelsByCoreItemId;
    // Every model made, also the ended ones, since views that hold one keep using it.
    std::vector<std::unique_ptr<ItemContentsDetailModel>> _ownedModels;
};

} // namespace qor_item_contents
