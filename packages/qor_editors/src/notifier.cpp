/*
 * Keeps the state behind an editor and gives views typed access to its data. The values live with
 * a host, whose callbacks the constructor moves into members: getters read an EditorValue through
 * them and unwrap it, with a default when it holds another type. Changes are written back through
 * the same callbacks, and apart from changeBaseAddress the methods that make them then notify
 * listeners, so views can read again. The lists of elements and fields are configured through
 * setters that notify nobody, so they should be filled before views read them.
 */
#include <qor_editors/notifier.h>

#include "is_list_p.h"

#include <qor_core_support/enum_names.h>
#include <qor_elements/custom_expansion_controller.h>
#include <qor_entities/company.h>
#include <qor_entities/entity_enums.h>
#include <qor_entities/location.h>
#include <qor_language/qor_language.h>

#include <type_traits>

using namespace Qt::StringLiterals;

namespace qor_editors {

namespace {

constexpr int focusScrollDurationMs = 200;

/// The value held as T, or `fallback` when the host holds anything else.
template<typename T>
T valueOr(const EditorValue &value, T fallback)
{
    // Matches the exact alternative and converts nothing. The result is a copy, so it stays valid
    // after a temporary variant is gone.
    if (const T *held = std::get_if<T>(&value))
        return *held;
    return fallback;
}

// Decides whether a value alone is reason enough to show its field. Types without a branch, such
// as QDate and std::monostate, count as not filled, so a date field shows only when it is being
// edited or is a default field. An address is filled as soon as either its company or its location
// has an id.
bool isFilled(const EditorValue &value)
{
    return std::visit(
        [](const auto &held) -> bool {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, TextControllerHandle>)
                return held && !held->text().isEmpty();
            else if constexpr (std::is_same_v<T, DataValue>)
                return !held.identifier().isEmpty();
            else if constexpr (IsList<T>::value)
                return !held.isEmpty();
            else if constexpr (std::is_same_v<T, BaseAddress>)
                return !held.company().id().isEmpty() || !held.location().id().isEmpty();
            else
                return false;
        },
        value);
}

std::shared_ptr<CustomExpansionController> newPaneController()
{
    return std::make_shared<CustomExpansionController>();
}

} // namespace

EditorScrollController::EditorScrollController(QObject *parent)
    : QObject(parent)
{ }

EditorScrollController::~EditorScrollController() = default;

void EditorScrollController::scrollToIndex(int index, int durationMs)
{
    // Only sends out the request; the scrolling is up to whatever is connected to the signal.
    Q_EMIT scrollToIndexRequested(index, durationMs);
}

// The callbacks are later called without a check, so the host has to supply each one that its
// views use.
QorEditorModel::QorEditorModel(Host host, QObject *parent)
    : ChangeNotifier(parent)
    , isVisibleContent(std::move(host.isVisibleContent))
    , storeElementToMap(std::move(host.storeElementToMap))
    , isEditingField(std::move(host.isEditingField))
    , isDefaultField(std::move(host.isDefaultField))
    , toggleField(std::move(host.toggleField))
    , hasHistory(std::move(host.hasHistory))
    , getPreviousFieldValue(std::move(host.getPreviousFieldValue))
    , getCurrentFieldValue(std::move(host.getCurrentFieldValue))
    , getFieldValue(std::move(host.getFieldValue))
    , getFieldChoices(std::move(host.getFieldChoices))
    , setFieldValue(std::move(host.setFieldValue))
    , getRelations(std::move(host.getRelations))
    , persistRelation(std::move(host.persistRelation))
    , _scrollController(std::make_unique<EditorScrollController>())
{ }

QorEditorModel::~QorEditorModel() = default;

void QorEditorModel::setEditorElements(const QList<EditorElements> &elements)
{
    _elementList = elements;
}

void QorEditorModel::setTextFields(const QList<EditFields> &fields)
{
    _textFields = fields;
}

void QorEditorModel::setElementFields(
    EditorElements element, const QList<EditFields> &fields, bool showElementHeader)
{
    _fieldsByElement[element] = fields;
    _headerByElement[element] = showElementHeader;
}

QList<EditorElements> QorEditorModel::mainBlocks() const
{
    return _elementList;
}

QList<EditFields> QorEditorModel::textFields() const
{
    return _textFields;
}

QList<EditFields> QorEditorModel::getElementFields(EditorElements element) const
{
    // Uses find because operator[] would insert an entry and cannot be called in a const method.
    // An element that was never configured has no fields.
    const auto found = _fieldsByElement.find(element);
    return found == _fieldsByElement.end() ? QList<EditFields>() : found->second;
}

bool QorEditorModel::showElementHeader(EditorElements element) const
{
    const auto found = _headerByElement.find(element);
    // An element that was never configured counts as having a header.
    return found == _headerByElement.end() || found->second;
}

TextControllerHandle QorEditorModel::getFieldTextController(
    EditorElements element, EditFields field) const
{
    // The type is spelled out because it cannot be deduced from the braces. A replacement
    // controller made below is not stored or passed to the host, so two calls for such a field
    // give two separate controllers.
    TextControllerHandle controller
        = valueOr<TextControllerHandle>(getFieldValue(element, field), {});
    // A host may hand back an empty handle; a field never gets one to bind.
    return controller ? controller : makeTextController();
}

QDate QorEditorModel::getFieldDateTime(EditorElements element) const
{
    const EditorValue value = getFieldValue(element, EditFields::date);
    if (const QDate *date = std::get_if<QDate>(&value))
        return *date;
    return QDate::currentDate();
}

DataValue QorEditorModel::getFieldDataValue(EditorElements element, EditFields field) const
{
    return valueOr(
        getFieldValue(element, field), DataValue(QString(), QString(), QString(), false));
}

BaseAddress QorEditorModel::getBaseAddressValue(EditFields field) const
{
    // Base addresses are read under addressInfo whatever view asks, so only the field tells them
    // apart.
    return valueOr(getFieldValue(EditorElements::addressInfo, field), BaseAddress::placeholder());
}

QList<BaseAddress> QorEditorModel::getFieldAddresses(EditorElements element) const
{
    return valueOr(getFieldValue(element, EditFields::addressList), QList<BaseAddress>());
}

CoreItem QorEditorModel::getFieldCoreItem(EditorElements element) const
{
    const EditorValue value = getFieldValue(element, EditFields::coreItem);
    if (const CoreItem *item = std::get_if<CoreItem>(&value))
        return *item;
    return CoreItem::createNew();
}

TransactionReference QorEditorModel::getFieldReferenceData(EditorElements element) const
{
    return valueOr(getFieldValue(element, EditFields::entityReference),
        TransactionReference(QString(), QString()));
}

QList<ItemContents> QorEditorModel::getFieldContentData(EditorElements element) const
{
    return valueOr(getFieldValue(element, EditFields::itemContents), QList<ItemContents>());
}

QList<Attachment> QorEditorModel::getFieldAttachmentData(EditorElements element) const
{
    return valueOr(getFieldValue(element, EditFields::attachments), QList<Attachment>());
}

QList<TransactionLog> QorEditorModel::getFieldLogData(EditorElements element) const
{
    return valueOr(getFieldValue(element, EditFields::logs), QList<TransactionLog>());
}

QList<TransactionCC> QorEditorModel::getFieldCCData() const
{
    QList<TransactionCC> copy
        = valueOr(getFieldValue(EditorElements::cc, EditFields::cc), QList<TransactionCC>());
    // Implicit sharing would let the caller's first write detach anyway; detaching here makes
    // "a copy" hold for identity checks as well.
    copy.detach();
    return copy;
}

QList<DataValue> QorEditorModel::getFieldValues(EditorElements element) const
{
    return getFieldChoices(element, EditFields::quantities);
}

bool QorEditorModel::isVisibleField(EditorElements element, EditFields field) const
{
    if (isEditingField(element, field))
        return true;
    if (isDefaultField(element, field))
        return true;
    return isFilled(getFieldValue(element, field));
}

EditorFieldValueStatuses QorEditorModel::getFieldValueStatus(
    EditorElements element, EditFields field) const
{
    // The order of the tests decides the result. Without history the value is new whatever the
    // texts are. With history, "" to "5" is added, "5" to "" is deleted, "5" to "5" is persisted
    // and "5" to "6" is changed. If both are empty, the first test wins and the value counts as
    // added.
    if (!hasHistory(element, field))
        return EditorFieldValueStatuses::newValue;
    if (getPreviousFieldValue(element, field).isEmpty())
        return EditorFieldValueStatuses::addedValue;
    if (getCurrentFieldValue(element, field).isEmpty())
        return EditorFieldValueStatuses::deletedValue;
    return getPreviousFieldValue(element, field) == getCurrentFieldValue(element, field)
        ? EditorFieldValueStatuses::persistedValue
        : EditorFieldValueStatuses::changedValue;
}

QList<DataValue> QorEditorModel::filterAdditional(const LanguageModel &language) const
{
    QList<DataValue> choices;
    for (const EditFields field : _textFields) {
        const QString name = enumName(field);
        const QString key = u"editor_element.additionalFields_"_s + name;
        // The identifier is the enumerator's name, which toggleOptionalField looks up again to
        // find the field, so the two must stay in step.
        choices.append(DataValue(
            name, language.translate(key, {.capitalize = true}), language.translate(key), true));
    }
    return choices;
}

QList<DataValue> QorEditorModel::getFieldEnumOptions(EditFields field) const
{
    QList<DataValue> options;
    // Only itemBalances has options; any other field gets an empty list.
    if (field != EditFields::itemBalances)
        return options;
    for (const ItemBalances balance : enumValues<ItemBalances>()) {
        const QString name = enumName(balance);
        // The identifier is the enumerator's number, while the text is its name, untranslated,
        // from which a view can form a translation key.
        options.append(DataValue(QString::number(int(balance)), name, name, true));
    }
    return options;
}

// Flattens the content into one list, each line followed by its direct children; deeper levels are
// not visited. A line counts as a repeat by isSameObject, not by equal contents: if A has child B
// and B is also a line of its own, the result is A, B.
QList<ItemContents> QorEditorModel::buildContentList(EditorElements element) const
{
    QList<ItemContents> lines;
    const auto appendOnce = [&lines](const ItemContents &line) {
        for (const ItemContents &kept : std::as_const(lines)) {
            if (kept.isSameObject(line))
                return;
        }
        lines.append(line);
    };
    for (const ItemContents &line : getFieldContentData(element)) {
        appendOnce(line);
        for (const ItemContents &child : line.children())
            appendOnce(child);
    }
    return lines;
}

// The date and templates panes each have one shared controller, made on first request, so whoever
// asks later can open or close the same pane. For any other element each call returns a new
// controller, which the caller has to keep.
std::shared_ptr<CustomExpansionController> QorEditorModel::getPaneController(EditorElements element)
{
    std::shared_ptr<CustomExpansionController> *kept = nullptr;
    if (element == EditorElements::date)
        kept = &_datePaneController;
    else if (element == EditorElements::templates)
        kept = &_templatePaneController;
    else
        return newPaneController();
    // A disposed controller is replaced here, but a view that still holds the old one does not get
    // the new one until it asks again.
    if (!*kept || (*kept)->isDisposed())
        *kept = newPaneController();
    return *kept;
}

void QorEditorModel::focusOnElement(EditorElements element)
{
    const qsizetype position = _elementList.indexOf(element);
    if (!isVisibleContent(element))
        return;
    // Focusing the active element again does not scroll, and an element outside the main blocks
    // has position -1 and is ignored.
    if (element != _activeElement && position != -1) {
        // Set before the request goes out, so a slot that focuses the same element again does not
        // start a second scroll.
        _activeElement = element;
        _scrollController->scrollToIndex(int(position), focusScrollDurationMs);
    }
}

void QorEditorModel::selectFieldValue(
    const EditorValue &value, EditorElements element, EditFields field)
{
    setFieldValue(element, field, value);
    notifyListeners();
}

void QorEditorModel::changeDataValue(
    const DataValue &value, EditorElements element, EditFields field)
{
    const EditorValue current = getFieldValue(element, field);
    const DataValue *held = std::get_if<DataValue>(&current);
    // Acts only if the field already holds a DataValue, and compares identifiers alone: choosing
    // the current option again, even with a different display text, neither writes nor notifies.
    if (!held || held->identifier() == value.identifier())
        return;
    setFieldValue(element, field, value);
    notifyListeners();
}

// Unlike changeDataValue, writes without comparing identifiers, since a toggled choice may differ
// from the stored one in its selection only.
void QorEditorModel::persistDataValue(const DataValue &value, EditorElements element)
{
    setFieldValue(element, EditFields::selection, value);
    notifyListeners();
}

void QorEditorModel::changeShipmentDate(EditorElements element, const QDate &date)
{
    setFieldValue(element, EditFields::date, date);
    // Always collapses the shared date pane, whatever element the date was stored for. This comes
    // before the notification, so listeners find the date and the pane both up to date.
    getPaneController(EditorElements::date)->collapseField();
    notifyListeners();
}

void QorEditorModel::changeBaseAddress(
    EditorElements element, EditFields field, const BaseAddress &address)
{
    setFieldValue(element, field, address);
}

void QorEditorModel::changeFieldAddressesData(
    EditorElements element, const QList<BaseAddress> &addresses)
{
    // The host must already hold an address list for this element; otherwise the call changes
    // nothing and notifies nobody.
    if (!std::holds_alternative<QList<BaseAddress>>(
            getFieldValue(element, EditFields::addressList)))
        return;
    setFieldValue(element, EditFields::addressList, addresses);
    notifyListeners();
}

void QorEditorModel::deselectField(EditorElements element, EditFields field)
{
    // The host is only asked to toggle, not to switch off, so a field that is not visible must be
    // stopped here.
    if (!isVisibleField(element, field))
        return;
    toggleField(element, field);
    notifyListeners();
}

void QorEditorModel::toggleOptionalField(const DataValue &value)
{
    // An identifier that names no EditFields value is ignored without a notification.
    const std::optional<EditFields> field = findEnumByName<EditFields>(value.identifier());
    if (!field)
        return;
    toggleField(EditorElements::additionalFields, *field);
    notifyListeners();
}

void QorEditorModel::dispose()
{
    // Makes a second call do nothing. The pane controllers are created on demand, hence the null
    // checks below.
    if (isDisposed())
        return;
    // Views may still hold the pane controllers; disposing them silences them for good.
    if (_datePaneController)
        _datePaneController->dispose();
    if (_templatePaneController)
        _templatePaneController->dispose();
    ChangeNotifier::dispose();
}

} // namespace qor_editors
