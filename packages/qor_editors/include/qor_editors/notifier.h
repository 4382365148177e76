#pragma once

#include <qor_editors/editor_value.h>

#include <general_entities/data_value.h>
#include <qor_constants/qor_constants.h>
#include <qor_core_support/change_notifier.h>
#include <qor_entities/relation.h>

#include <QCoro/QCoroTask>

#include <QDate>
#include <QList>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

class CustomExpansionController;
class LanguageModel;

namespace qor_editors {

/// Asks the editor's element list to bring one of its entries into view. The list binds to it;
/// the model only says where and how fast.
class EditorScrollController final : public QObject
{
    Q_OBJECT
public:
    explicit EditorScrollController(QObject *parent = nullptr);
    ~EditorScrollController() override;
    Q_DISABLE_COPY_MOVE(EditorScrollController)

    void scrollToIndex(int index, int durationMs);

Q_SIGNALS:
    void scrollToIndexRequested(int index, int durationMs);
};

using ElementFieldText = std::function<QString(EditorElements, EditFields)>;
using ElementFieldValue = std::function<EditorValue(EditorElements, EditFields)>;
using ElementFieldChoices = std::function<QList<DataValue>(EditorElements, EditFields)>;
using RelationsGetter = std::function<QList<Relation>(bool all)>;
using ElementFieldTest = std::function<bool(EditorElements, EditFields)>;
using ElementTest = std::function<bool(EditorElements)>;
using PersistRelation = std::function<QCoro::Task<>(Relation)>;
using StoreElement = std::function<void(EditorElements)>;
using SetFieldValue = std::function<void(EditorElements, EditFields, EditorValue)>;
using ToggleField = std::function<void(EditorElements, EditFields)>;

/// The presentation state of one editor over a host's fields: which elements show in which order,
/// which one is focused, the fields and header of each element, the optional text fields on offer,
/// the element list's scrolling and the date and template panes. Every field is read and written
/// through the host's callbacks; the model keeps no entity data. The typed accessors give a fixed
/// fallback for a value of another kind and never throw on their own; a callback's error reaches
/// the caller unchanged.
class QorEditorModel : public ChangeNotifier
{
    Q_OBJECT
public:
    /// The host's side of the editor: how each field is read, written and judged. Every member
    /// is called without a check, so a host gives each one (a no-op where it has nothing to
    /// do); none has a default, so a designated initialiser that leaves one out is warned of.
    struct Host
    {
        ElementFieldText getCurrentFieldValue;
        ElementFieldValue getFieldValue;
        ElementFieldChoices getFieldChoices;
        ElementFieldText getPreviousFieldValue;
        RelationsGetter getRelations;
        ElementFieldTest hasHistory;
        ElementFieldTest isEditingField;
        ElementFieldTest isDefaultField;
        ElementTest isVisibleContent;
        PersistRelation persistRelation;
        StoreElement storeElementToMap;
        SetFieldValue setFieldValue;
        ToggleField toggleField;
    };

    explicit QorEditorModel(Host host, QObject *parent = nullptr);
    ~QorEditorModel() override;
    Q_DISABLE_COPY_MOVE(QorEditorModel)

    // The host's callbacks; element views call them directly as well.
    const ElementTest isVisibleContent;
    const StoreElement storeElementToMap;
    const ElementFieldTest isEditingField;
    const ElementFieldTest isDefaultField;
    const ToggleField toggleField;
    const ElementFieldTest hasHistory;
    const ElementFieldText getPreviousFieldValue;
    const ElementFieldText getCurrentFieldValue;
    const ElementFieldValue getFieldValue;
    const ElementFieldChoices getFieldChoices;
    const SetFieldValue setFieldValue;
    const RelationsGetter getRelations;
    const PersistRelation persistRelation;

    // Set-up; none of these notifies.
    void setEditorElements(const QList<EditorElements> &elements);
    void setTextFields(const QList<EditFields> &fields);
    void setElementFields(
        EditorElements element, const QList<EditFields> &fields, bool showElementHeader = true);

    [[nodiscard]] QList<EditorElements> mainBlocks() const;
    [[nodiscard]] EditorElements activeElement() const { return _activeElement; }
    [[nodiscard]] QList<EditFields> textFields() const;
    [[nodiscard]] QList<EditFields> getElementFields(EditorElements element) const;
    [[nodiscard]] bool showElementHeader(EditorElements element) const;

    /// The host's controller, or a new empty one that nobody else holds: text typed into it is
    /// lost, which is what a field without a text value should do.
    [[nodiscard]] TextControllerHandle getFieldTextController(
        EditorElements element, EditFields field) const;
    /// The host's date as it is (no time zone is involved), or today's local date.
    [[nodiscard]] QDate getFieldDateTime(EditorElements element) const;
    [[nodiscard]] DataValue getFieldDataValue(EditorElements element, EditFields field) const;
    [[nodiscard]] BaseAddress getBaseAddressValue(EditFields field) const;
    [[nodiscard]] QList<BaseAddress> getFieldAddresses(EditorElements element) const;
    [[nodiscard]] CoreItem getFieldCoreItem(EditorElements element) const;
    [[nodiscard]] TransactionReference getFieldReferenceData(EditorElements element) const;
    [[nodiscard]] QList<ItemContents> getFieldContentData(EditorElements element) const;
    [[nodiscard]] QList<Attachment> getFieldAttachmentData(EditorElements element) const;
    [[nodiscard]] QList<TransactionLog> getFieldLogData(EditorElements element) const;
    /// A copy: the caller may change it without touching the host's list.
    [[nodiscard]] QList<TransactionCC> getFieldCCData() const;
    [[nodiscard]] QList<DataValue> getFieldValues(EditorElements element) const;

    /// Editable, always shown, or holding a value (a date alone does not count).
    [[nodiscard]] bool isVisibleField(EditorElements element, EditFields field) const;
    [[nodiscard]] EditorFieldValueStatuses getFieldValueStatus(
        EditorElements element, EditFields field) const;
    /// The optional text fields as choices for the additional-field selector, all selected.
    [[nodiscard]] QList<DataValue> filterAdditional(const LanguageModel &language) const;
    [[nodiscard]] QList<DataValue> getFieldEnumOptions(EditFields field) const;
    /// The element's lines with their child lines after each, every line once.
    [[nodiscard]] QList<ItemContents> buildContentList(EditorElements element) const;

    /// The date and template panes keep one controller each for the model's life; one that a
    /// view has disposed is replaced on the next call. Any other element gets a new collapsed
    /// controller on every call, held only by the caller.
    [[nodiscard]] std::shared_ptr<CustomExpansionController> getPaneController(
        EditorElements element);

    /// Makes a shown element of the list the active one and scrolls to it; never notifies.
    void focusOnElement(EditorElements element);

    [[nodiscard]] EditorScrollController *scrollController() const
    {
        return _scrollController.get();
    }

    // Writes.
    void selectFieldValue(const EditorValue &value, EditorElements element, EditFields field);
    void changeDataValue(const DataValue &value, EditorElements element, EditFields field);
    void persistDataValue(const DataValue &value, EditorElements element);
    void changeShipmentDate(EditorElements element, const QDate &date);
    /// Leaves notifying to the host, which knows when the address is complete.
    void changeBaseAddress(EditorElements element, EditFields field, const BaseAddress &address);
    void changeFieldAddressesData(EditorElements element, const QList<BaseAddress> &addresses);
    void deselectField(EditorElements element, EditFields field);
    void toggleOptionalField(const DataValue &value);

    /// Disposes the date and template pane controllers as well: a view that still shows one
    /// finds it silent rather than driving a pane of an editor that is gone.
    void dispose() override;

private:
    QList<EditFields> _textFields;
    QList<EditorElements> _elementList;
    EditorElements _activeElement = EditorElements::date;
    std::map<EditorElements, QList<EditFields>> _fieldsByElement;
    std::map<EditorElements, bool> _headerByElement;
    std::unique_ptr<EditorScrollController> _scrollController;
    std::shared_ptr<CustomExpansionController> _datePaneController;
    std::shared_ptr<CustomExpansionController> _templatePaneController;
};

} // namespace qor_editors
