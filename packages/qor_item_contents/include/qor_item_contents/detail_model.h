#pragma once

#include <general_entities/data_value.h>
#include <qor_constants/qor_constants.h>
#include <qor_core_support/change_notifier.h>
#include <qor_entities/item.h>
#include <qor_entities/item_contents.h>
#include <qor_inputs/text_editing_controller.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace qor_item_contents {

/// A request to move the keyboard focus to one quantity text. The model asks; the view that
/// shows the text connects focusRequested() to its input, so the model needs no widget.
class QuantityFocus final : public QObject
{
    Q_OBJECT
public:
    explicit QuantityFocus(QObject *parent = nullptr);
    ~QuantityFocus() override;
    Q_DISABLE_COPY_MOVE(QuantityFocus)

    void requestFocus();

Q_SIGNALS:
    void focusRequested();
};

/// The model behind the views of one core item of a transaction's item contents: its top-level
/// lines with their child and compound lines. It keeps which rows are expanded or show the
/// quantity editor, marks lines against the previous version (matched by core item, condition
/// and balance, never by id) and carries out the edits, each of which goes back to the host
/// through the callbacks it was given. Only the host ends it (dispose with `forced`).
class ItemContentsDetailModel final : public ChangeNotifier
{
    Q_OBJECT
public:
    using ItemContentsLookup = std::function<QList<ItemContents>(bool isPrevious)>;
    using EditableCheck = std::function<bool()>;
    using PersistCallback
        = std::function<void(const ItemContents &line, bool isDelete, bool isSilent)>;
    using DeleteCallback = std::function<void(const ItemContents &line)>;
    using ActiveIdCallback = std::function<void(const QString &id)>;
    using Translate = std::function<QString(const QString &key)>;

    ItemContentsDetailModel(ItemContentsLookup itemContents, EditableCheck isEditable, Item item,
        PersistCallback persistItemContents, DeleteCallback deleteItemContents,
        ActiveIdCallback setActiveItemContentsId, QObject *parent = nullptr);
    ~ItemContentsDetailModel() override;
    Q_DISABLE_COPY_MOVE(ItemContentsDetailModel)

    [[nodiscard]] const Item &item() const { return _item; }
    [[nodiscard]] QString coreItemId() const;
    [[nodiscard]] const QString &itemContentsParentId() const { return _itemContentsParentId; }
    /// The working copy: the lines whose quantities the quantity texts show and change.
    [[nodiscard]] const QList<ItemContents> &tempItemContents() const { return _tempItemContents; }

    // Lookups. An empty parent id means the top-level lines of this core item.
    [[nodiscard]] QList<ItemContents> getByCoreItemId(
        const QString &coreItemId, const QString &parentId, bool isPrevious = false) const;
    [[nodiscard]] QStringList getChildCoreItemIds(const QString &parentId) const;
    [[nodiscard]] QStringList getCompoundCoreItemIds(const QString &parentId) const;
    [[nodiscard]] bool isChild(const ItemContents &line, const QString &parentId) const;
    [[nodiscard]] EditorFieldValueStatuses getFieldValueStatus(
        const ItemContents &line, const QString &parentId) const;
    [[nodiscard]] qsizetype getPreviousValue(
        const ItemContents &line, const QString &parentId) const;

    // Row state: a row is collapsed, expanded or selected, never expanded and selected at once.
    void toggleDetails(
        const QString &coreItemId, bool isSilent = false, const QString &parentId = {});
    /// The long press: shows or hides the quantity editor. Nothing while editing is off.
    void toggleSelectedRow(const QString &coreItemId, const QString &parentId);
    [[nodiscard]] bool hasExpandedDetails(const QString &coreItemId, const QString &parentId) const;
    [[nodiscard]] bool isSelectedRow(const QString &coreItemId, const QString &parentId) const;

    // Edit rules.
    [[nodiscard]] bool canEdit() const;
    [[nodiscard]] bool canEditUids() const;
    [[nodiscard]] bool canEditQuantity(const ItemContents &line, const QString &parentId) const;
    [[nodiscard]] bool canEditCondition(const ItemContents &line, const QString &parentId) const;
    [[nodiscard]] int getBalanceFlex(const ItemContents &line, const QString &parentId) const;
    [[nodiscard]] int getConditionFlex(const ItemContents &line, const QString &parentId) const;

    // Quantity. Texts and focus handles are made on first use and live as long as the model.
    [[nodiscard]] TextEditingController *getValueEditor(const QString &id);
    [[nodiscard]] QuantityFocus *getFocusNode(const QString &id);
    /// The number in the line's quantity text; nullopt while the text is not a whole number.
    [[nodiscard]] std::optional<qint64> getCurrentQuantity(const QString &id);
    void increaseQuantity(const QString &id);
    void decreaseQuantity(const QString &id);
    /// Takes over the unique ids edited in the scanner; nothing while unique ids may not be
    /// edited or while the line's quantity text is not a whole number.
    void updateUidList(const ItemContents &line, const QList<ItemUid> &uids);

    // Balance and condition.
    [[nodiscard]] static QList<DataValue> buildBalanceDataValues(
        const QString &prefix, const Translate &translate);
    [[nodiscard]] static QList<DataValue> buildConditionDataValues(
        const Item &item, const QString &prefix, const Translate &translate);
    void updateBalance(ItemBalances balance, const ItemContents &line, const QString &parentId);
    void updateCondition(
        ItemConditions condition, const ItemContents &line, const QString &parentId);

    // Structure.
    void setParentId(const QString &id);
    /// Ends the taking of children without a callback or a notification, for a host whose
    /// views read the model afresh (a block made anew, a line the host no longer has).
    void closeChildren();
    void removeItemContent(const Item &item);
    void removeNestedItemContent(const Item &item, const QString &parentId);

    /// Ends the model only with `forced`: the views that publish it call dispose() when they
    /// go, and the model must outlive them; only the host ends it.
    void dispose(bool forced);
    void dispose() override { dispose(false); }

    [[nodiscard]] QString toString() const;

private:
    [[nodiscard]] static QString rowKey(const QString &parentId, const QString &coreItemId)
    {
        return parentId + coreItemId;
    }
    [[nodiscard]] ItemContents _fetchParentItemContents(const QString &parentId) const;
    [[nodiscard]] QList<ItemContents> _getChildItemContentsList(
        const QString &parentId, bool isPrevious = false) const;
    [[nodiscard]] QList<ItemContents> _getCompoundItemContentsList(const QString &parentId) const;
    [[nodiscard]] ItemContents _fetchPreviousItemContents(
        const ItemContents &line, const QString &parentId) const;
    [[nodiscard]] bool _isCompound(const ItemContents &line, const QString &parentId) const;
    void _expandIssues();
    void _buildTempItemContentsList(const QString &parentId);
    [[nodiscard]] ItemContents _getTempItemContents(const QString &id) const;
    void _updateItemContentQuantity(const ItemContents &line, std::optional<qint64> quantity);
    [[nodiscard]] bool _canChangeUidQuantity(const ItemContents &line, qint64 quantity) const;
    void _updateValueEditor(const ItemContents &line);
    void _persistTempItemContents(const ItemContents &line);
    void _persistItemContents(const ItemContents &line);

    ItemContentsLookup _itemContents;
    EditableCheck _isEditable;
    Item _item;
    PersistCallback _persistItemContentsCallback;
    DeleteCallback _deleteItemContentsCallback;
    ActiveIdCallback _setActiveItemContentsIdCallback;

    QString _itemContentsParentId;
    QList<ItemContents> _tempItemContents;
    QSet<QString> _selectedRows;
    QSet<QString> _expandedDetails;
    QHash<QString, std::shared_ptr<TextEditingController>> _valueEditors;
    QHash<QString, std::shared_ptr<QuantityFocus>> _focusNodes;
};

} // namespace qor_item_contents
