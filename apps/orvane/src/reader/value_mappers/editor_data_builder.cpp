/*
 * Backs the inline editor that turns one raw value into a new relation or item. The mapped field
 * decides the kind of entity, the editor fills text controllers, and storing reads those texts
 * back. An item is stored synchronously, while a relation goes through a coroutine whose result
 * arrives later through callbacks. Both paths clear the previous result, raise a shared store
 * counter and notify listeners when they end, so the created entity and the error text describe
 * the latest store.
 */
#include "editor_data_builder.h"

#include "value_mappers_log_p.h"

#include <qor_core_support/detach.h>
#include <qor_entities/entity_enums.h>
#include <qor_entities/item.h>
#include <qor_entities/relation.h>
#include <qor_interfaces/app_data_model_interface.h>

#include <QPointer>
#include <QStringList>

#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;
using qor_editors::EditorValue;
using qor_editors::TextControllerHandle;

Q_LOGGING_CATEGORY(lcValueMappers, "orvane.value_mappers")

namespace {

// The one distinction that both the editor element and its field list are derived from, so the two
// cannot disagree.
enum class EntityKind { none, relation, item };

EntityKind kindOf(const ValueMapping &mapping)
{
    switch (nameToTransactionField(mapping.columnMapping().fieldName())) {
    case TransactionFields::sender:
    case TransactionFields::receiver:
        return EntityKind::relation;
    case TransactionFields::content:
        return EntityKind::item;
    default:
        return EntityKind::none;
    }
}

// Builds search text: whitespace inside a part is collapsed and blank parts are dropped, so
// {"North  Hall", "", " Dock 2 "} gives "North Hall Dock 2".
QString joinedBySingleBlanks(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        const QString trimmed = part.simplified();
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept.join(u' ');
}

// The location as the sender and receiver candidates offer it, so a created one is chosen the
// same way as one that was there before.
DataValue locationChoice(const Company &company, const Location &location)
{
    // The choice is identified by the location's id; the company's name and id only make it
    // findable by search.
    return DataValue(location.id(), location.name(),
        joinedBySingleBlanks({company.name(), location.name(), location.streetAddress(),
            location.id(), company.id()}),
        true);
}

// Parameters are taken by value because the coroutine outlives the call that starts it. The
// QPointers turn null if either object is destroyed during the wait.
QCoro::Task<> persistRelation(QPointer<AppDataModelInterface> appData,
    QPointer<EditorDataBuilder> builder, Relation relation,
    std::function<void(const QString &)> done)
{
    // Thrown inside the coroutine, this reaches the error handler given to detach, like a failure
    // of the save itself.
    if (!appData)
        throw std::runtime_error("the application data is gone");
    co_await appData->persistRelation(relation);
    // The builder is checked again here because the editor may have been closed while the save was
    // pending.
    if (builder && done)
        done(QString());
}

} // namespace

// The application data is passed as a function and asked for at each use, so the builder holds no
// pointer that could go stale when the data is replaced or unloaded. Controllers passed in are
// used as they are, with their own text.
EditorDataBuilder::EditorDataBuilder(std::function<AppDataModelInterface *()> getAppData,
    ValueMapping valueMapping, TextControllers controllers, QObject *parent)
    : ChangeNotifier(parent)
    , _getAppData(std::move(getAppData))
    , _valueMapping(std::move(valueMapping))
    , _controllers(std::move(controllers))
{ }

EditorDataBuilder::~EditorDataBuilder() = default;

QList<EditorElements> EditorDataBuilder::elements() const
{
    switch (kindOf(_valueMapping)) {
    case EntityKind::relation:
        return {EditorElements::addRelation};
    case EntityKind::item:
        return {EditorElements::addItem};
    case EntityKind::none:
        break;
    }
    return {};
}

QList<EditFields> EditorDataBuilder::getFields() const
{
    // In a relation, the relation field holds the company's name and the name field the
    // location's; storeRelation reads them that way.
    switch (kindOf(_valueMapping)) {
    case EntityKind::relation:
        return {EditFields::relation, EditFields::name};
    case EntityKind::item:
        return {EditFields::coreItem, EditFields::name, EditFields::number};
    case EntityKind::none:
        break;
    }
    return {};
}

bool EditorDataBuilder::isEntityElement(EditorElements element) const
{
    return element == EditorElements::addItem || element == EditorElements::addRelation;
}

TextControllerHandle EditorDataBuilder::controllerFor(EditFields field)
{
    // Each field gets its own controller, and all of those made here start with the same raw
    // value.
    auto found = _controllers.find(field);
    if (found == _controllers.end())
        found
            = _controllers.emplace(field, qor_editors::makeTextController(_valueMapping.rawValue()))
                  .first;
    return found->second;
}

// Unlike controllerFor, this creates nothing: a field whose controller was never requested reads
// as empty, not as the raw value.
QString EditorDataBuilder::textOf(EditFields field) const
{
    const auto found = _controllers.find(field);
    return found == _controllers.end() || !found->second ? QString() : found->second->text();
}

EditorValue EditorDataBuilder::getData(EditorElements element, EditFields field)
{
    if (!isEntityElement(element))
        return std::monostate();
    return controllerFor(field);
}

// The element alone selects the list; the field is ignored. A missing getter and a getter that
// returns null both give no choices.
QList<DataValue> EditorDataBuilder::getDataValues(EditorElements element, EditFields) const
{
    const AppDataModelInterface *appData = _getAppData ? _getAppData() : nullptr;
    if (!appData)
        return {};
    QList<DataValue> choices;
    if (element == EditorElements::addRelation) {
        const QList<Relation> relations = appData->getRelations(true);
        choices.reserve(relations.size());
        // The display value is the company's name alone, because setData copies it into the text
        // that storeRelation later takes as the company name.
        for (const Relation &relation : relations)
            choices.append(
                DataValue(relation.id(), relation.company().name(), relation.searchString(), true));
    } else if (element == EditorElements::addItem) {
        const QList<CoreItem> coreItems = appData->getCoreItems();
        choices.reserve(coreItems.size());
        for (const CoreItem &coreItem : coreItems)
            choices.append(
                DataValue(coreItem.id(), coreItem.name(), coreItem.searchString(), true));
    }
    return choices;
}

void EditorDataBuilder::setData(EditorElements element, EditFields field, const EditorValue &value)
{
    const auto *choice = std::get_if<DataValue>(&value);
    if (!choice)
        return;
    // Only the field that names an existing entity accepts a choice; the name and number fields
    // are free text.
    const bool choiceField = (element == EditorElements::addItem && field == EditFields::coreItem)
        || (element == EditorElements::addRelation && field == EditFields::relation);
    if (!choiceField)
        return;
    // The editor asks for a field's controller when it first shows it; a choice that comes
    // first still lands where the field will read it.
    controllerFor(field)->setText(choice->displayValue());
}

void EditorDataBuilder::storeElementToMap(EditorElements element)
{
    if (element == EditorElements::addRelation)
        storeRelation();
    else if (element == EditorElements::addItem)
        storeItem();
}

void EditorDataBuilder::storeRelation()
{
    AppDataModelInterface *appData = _getAppData ? _getAppData() : nullptr;
    // Raised before any check, so even a store that fails at once outdates a pending one. If store
    // 1 is still waiting when store 2 begins, its callbacks compare 1 with 2 and leave the state
    // alone.
    const quint64 generation = ++_storeGeneration;
    _createdEntity = DataValue::empty();
    _storeError.clear();
    if (!appData) {
        relationFailed(u"The relation could not be saved: the application data is not loaded."_s);
        return;
    }
    // The texts are read once and captured by value below, so typing during the save does not
    // change the names looked up afterwards.
    const QString companyName = textOf(EditFields::relation);
    const QString locationName = textOf(EditFields::name);
    const Relation relation = Relation::fromWhatever(companyName, locationName);
    // Must be set before the coroutine starts: it may finish without suspending, and
    // relationStored would then clear the flag before it was set.
    _isStoring = true;
    notifyListeners();

    QPointer<EditorDataBuilder> self(this);
    auto done = [self, generation, companyName, locationName](const QString &) {
        if (self && self->_storeGeneration == generation)
            self->relationStored(companyName, locationName);
    };
    // The handler logs every failure, even of an outdated store, but only the latest one may
    // change the builder. The exception's text goes to the log, while the user sees a fixed
    // sentence.
    detach(persistRelation(appData, self, relation, done),
        [self, generation](std::exception_ptr error) {
            QString reason;
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                // An exception of another type leaves the reason empty; it is still caught, so
                // nothing escapes the handler.
                reason = QString::fromUtf8(e.what());
            } catch (...) { }
            qCWarning(lcValueMappers) << "storing a new relation failed:" << reason;
            if (self && self->_storeGeneration == generation)
                self->relationFailed(
                    u"The relation could not be saved. Check the connection and save again."_s);
        });
}

void EditorDataBuilder::relationStored(const QString &companyName, const QString &locationName)
{
    _isStoring = false;
    // The server gives the relation and its new location their own ids, so the saved location
    // is looked up again by the names typed rather than taken from the local relation.
    const AppDataModelInterface *appData = _getAppData ? _getAppData() : nullptr;
    const QList<Relation> relations = appData ? appData->getRelations(true) : QList<Relation>();
    // Names are compared exactly, including case, and the first match wins. A company without the
    // location does not end the search, as a later relation may hold the same company name with
    // it.
    for (const Relation &relation : relations) {
        const Company &company = relation.company();
        if (company.name() != companyName)
            continue;
        for (const Location &location : company.locations()) {
            if (location.name() == locationName && !location.id().isEmpty()) {
                _createdEntity = locationChoice(company, location);
                notifyListeners();
                return;
            }
        }
    }
    // Also reached when the application data is gone by now. The created entity is still empty
    // from the start of the store, so nothing wrong gets selected.
    _storeError
        = u"The relation was saved but its location was not found. Choose it from the list."_s;
    notifyListeners();
}

// Leaves the created entity alone, since storeRelation has already emptied it.
void EditorDataBuilder::relationFailed(const QString &message)
{
    _isStoring = false;
    _storeError = message;
    notifyListeners();
}

void EditorDataBuilder::storeItem()
{
    // No callback compares this number for an item; raising it keeps a relation still being saved
    // from overwriting the item's result.
    ++_storeGeneration;
    _createdEntity = DataValue::empty();
    _storeError.clear();
    AppDataModelInterface *appData = _getAppData ? _getAppData() : nullptr;
    if (!appData) {
        _storeError = u"The item could not be saved: the application data is not loaded."_s;
        notifyListeners();
        return;
    }
    const QString coreItemName = textOf(EditFields::coreItem);
    // Stays in place when no core item has exactly the typed name; its empty id is what the check
    // below recognizes. With duplicate names the first one is taken.
    CoreItem coreItem = CoreItem::placeholder();
    for (const CoreItem &candidate : appData->getCoreItems()) {
        if (candidate.name() == coreItemName) {
            coreItem = candidate;
            break;
        }
    }
    // A local item only: items reach the server with the shipments that carry them.
    const Item item = Item::createNew(coreItem, {.name = textOf(EditFields::name)});
    appData->persistItem(item);
    // Content is matched by core item, so an item of no known core item cannot be chosen.
    if (coreItem.id().isEmpty()) {
        _storeError = u"Choose a known core item for the new item."_s;
    } else {
        // The id is the core item's, but the name shown is the new item's, with both items' codes
        // searchable.
        _createdEntity = DataValue(coreItem.id(), item.name(),
            joinedBySingleBlanks(
                {item.name(), item.id(), coreItem.gs1code(), coreItem.ean().code()}),
            true);
    }
    notifyListeners();
}
