/*
 * Keeps the state behind an address chooser with two addresses, a main and an alternative one: the
 * chosen company and location, the texts of the details form, and the storing of edited relations
 * through callbacks the host supplies. Choices run from changeCompany or changeLocation through
 * the two setSelected methods, which report the new address to the host and then notify. Edits run
 * from editAddressData to storeRelation, at once or after holdStores releases them, and come back
 * through finishStore, which takes over the relation the host stored. Sorted choice lists are
 * cached per model and shared between models. initData has to run before the chosen addresses mean
 * anything, and may be repeated freely with the same values.
 */
#include <qor_transaction_relations/relations_model.h>

#include "relations_log_p.h"

#include <qor_core_support/detach.h>
#include <qor_elements/custom_expansion_controller.h>
#include <qor_entities/company.h>
#include <qor_entities/json.h>
#include <qor_entities/location.h>
#include <qor_entities/transporter.h>
#include <qor_exceptions/exceptions.h>
#include <qor_inputs/text_editing_controller.h>
#include <view_framework/post_frame.h>

#include <QHash>
#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcRelations, "orvane.relations")

namespace qor_transaction_relations {

// What the details form holds, each text absent when its field has no controller.
struct DetailTexts
{
    // textsOf fills these by position, so a change of order here must be made there too. The text
    // of the county field ends up in country.
    std::optional<QString> city, email, country, name, postcode, streetAddress;
};

// One exists for the main address and one for the alternative; methods pick theirs by the
// isAlternative flag through address().
struct RelationsModel::Address
{
    // The relation that edits are applied to. It is separate from the choice below: picking
    // another company or location leaves it as it is, while initData and a finished store replace
    // it.
    Relation relation = Relation::placeholder();
    DataValue company = DataValue::empty();
    DataValue location = DataValue::empty();
    std::map<EditFields, TextControllerHandle> inputFields;
    bool persisting = false;
    // Texts edited while a store was under way: they go to the relation that store leaves.
    std::optional<DetailTexts> pendingTexts;
    // The details form holds the user's focus: edits wait for the user to leave it. The texts
    // are kept as typed, since a later choice may rebuild the form's fields from the cache.
    // Texts not stored yet (no name, or the service refused them) wait here for the next
    // leave too.
    bool held = false;
    // A newer edit replaces the whole set instead of merging single fields, as each set is read
    // from the complete form.
    std::optional<DetailTexts> heldTexts;
    // Remembered so that repeated attempts without a name notify the listeners once, not at each
    // attempt.
    bool waitsForName = false;
    // Absent means no refusal stands; an empty string means the store was refused without any
    // words to show.
    std::optional<QString> refusal;
    bool singleCompanyScheduled = false;
};

// The sorted, unfiltered lists of one `all` flag, kept while the relations are the same objects.
struct RelationsModel::ChoiceCache
{
    // The list the other members were built from, kept to be compared with the current one by
    // sameRelations.
    QList<Relation> relations;
    QList<DataValue> companies;
    QList<DataValue> allLocations;
    // Keyed by company id. Relations that share a company id put their locations into the same
    // list.
    QHash<QString, QList<DataValue>> locationsByCompany;
};

namespace {

DataValue companyValue(const Company &company)
{
    return DataValue(company.id(), company.name(), company.searchString(), true);
}

DataValue locationValue(const Location &location)
{
    return DataValue(location.id(), location.name(), location.searchString(), true);
}

// The sort is stable, so values with equal names keep the order the relations gave them.
void sortByDisplayValue(QList<DataValue> &values)
{
    // Plain code-unit order: upper case before lower case.
    std::stable_sort(values.begin(), values.end(),
        [](const DataValue &a, const DataValue &b) { return a.displayValue() < b.displayValue(); });
}

// Compares position by position and by object identity, not by content, which keeps the check
// cheap enough to run at each lookup. The same relations in another order count as different.
bool sameRelations(const QList<Relation> &a, const QList<Relation> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a[i].isSameObject(b[i]))
            return false;
    }
    return true;
}

// The comparison is case-sensitive. Callers lower-case the filter beforehand, so a match relies on
// the search strings being lower case as well.
QList<DataValue> filtered(const QList<DataValue> &values, const QString &filter)
{
    if (filter.isEmpty())
        return values;
    QList<DataValue> kept;
    for (const DataValue &value : values) {
        if (value.searchString().contains(filter))
            kept << value;
    }
    return kept;
}

// An absent field and an emptied one stay distinct: no entry or a null handle gives nullopt, while
// a field the user cleared gives an empty string.
std::optional<QString> textOf(
    const std::map<EditFields, TextControllerHandle> &fields, EditFields field)
{
    const auto found = fields.find(field);
    if (found == fields.end() || !found->second)
        return std::nullopt;
    return found->second->text();
}

DetailTexts textsOf(const std::map<EditFields, TextControllerHandle> &fields)
{
    return {textOf(fields, EditFields::city), textOf(fields, EditFields::emailAddress),
        textOf(fields, EditFields::county), textOf(fields, EditFields::name),
        textOf(fields, EditFields::postcode), textOf(fields, EditFields::streetAddress)};
}

Relation withDetails(const Relation &base, const DetailTexts &texts)
{
    return Relation::withChangedDetails(base, texts.city, texts.email, texts.country, texts.name,
        texts.postcode, texts.streetAddress);
}

// The service creates no partner without a name; nor is a known one renamed to nothing.
bool hasName(const Relation &relation)
{
    // Blanks alone do not count as a name: three spaces trim to nothing and are treated like an
    // empty field.
    return !relation.company().name().trimmed().isEmpty();
}

// What the service said when it refused, in its own words where it gave any, else empty.
QString refusalWords(std::exception_ptr error)
{
    // Gives an empty text unless the body is an object whose "message" is a string, so {"message":
    // "Name taken"} yields Name taken and a list yields nothing.
    const auto messageOf = [](const Json &body) {
        const Json *message = body.is_object() ? json_read::find(body, "message") : nullptr;
        return message && message->is_string() ? json_read::text(*message) : QString();
    };
    // The sources are asked in order: parsed body, raw response, then the exception's own message.
    // The first one present decides, even when it holds no usable words; a body without a message
    // does not fall through to the response.
    try {
        std::rethrow_exception(error);
    } catch (const APIException &failure) {
        if (const Json *body = failure.body())
            return messageOf(*body);
        // Parsing is asked not to throw, because an exception raised inside this handler would not
        // be caught by the catch (...) that follows it.
        if (const HttpResponse *response = failure.response())
            return messageOf(Json::parse(response->body.toStdString(), nullptr, false));
        if (const QString *message = failure.message())
            return *message;
    } catch (...) { }
    return {};
}

void logStoreFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        qCWarning(lcRelations) << "storing an edited relation failed:" << failure.what();
    } catch (...) {
        qCWarning(lcRelations) << "storing an edited relation failed";
    }
}

// Lets the model learn the outcome and still leaves the error to whoever runs the task. Both
// parameters are taken by value so that they live in the coroutine's frame while the store is
// suspended.
QCoro::Task<> awaitStore(QCoro::Task<> storing, std::function<void(std::exception_ptr)> done)
{
    std::exception_ptr error;
    try {
        co_await std::move(storing);
    } catch (...) {
        error = std::current_exception();
    }
    // Called with a null pointer on success. It runs before the rethrow, so the model has settled
    // its state by the time the failure is logged.
    done(error);
    if (error)
        std::rethrow_exception(error);
}

} // namespace

// getRelations is called without a check and must be set; the other callbacks may be left empty.
// Its argument asks for the full list when true, and the alternative address passes true where the
// main one passes false.
RelationsModel::RelationsModel(Host host, QObject *parent)
    : ChangeNotifier(parent)
    , getRelations(std::move(host.getRelations))
    , persistRelation(std::move(host.persistRelation))
    , _onChange(std::move(host.onChange))
    , _onRemove(std::move(host.onRemove))
    , _onRemoveAlternative(std::move(host.onRemoveAlternative))
    , _onAddressChange(std::move(host.onAddressChange))
    , _onAlternativeAddressChange(std::move(host.onAlternativeAddressChange))
    , _filterController(std::make_unique<TextEditingController>())
    , _main(std::make_unique<Address>())
    , _alternative(std::make_unique<Address>())
    , _fieldsList {EditFields::name, EditFields::emailAddress, EditFields::streetAddress,
          EditFields::postcode, EditFields::city, EditFields::county}
    , optionsController(new CustomExpansionController(false, this))
    , alternativeOptionsController(new CustomExpansionController(false, this))
    , editorController(new CustomExpansionController(false, this))
    , alternativeEditorController(new CustomExpansionController(false, this))
{
    const Relation fresh = Relation::createNew(Company::createNew(), Transporter::placeholder());
    _main->relation = fresh;
    _alternative->relation = Relation::createNew(Company::createNew(), Transporter::placeholder());
    // Typing in the search field changes the lists offered, so it notifies like a choice does,
    // which also reaches the host through _onChange.
    connect(_filterController.get(), &TextEditingController::textChanged, this, [this] {
        if (!_clearingSearch)
            notifyListeners();
    });
}

RelationsModel::~RelationsModel()
{
    // An edit still held when the chooser ends is stored all the same; nothing here waits for
    // the answer.
    for (bool isAlternative : {false, true}) {
        const Address &edited = address(isAlternative);
        if (!edited.heldTexts || edited.persisting || !persistRelation)
            continue;
        // Same base and same name rule as in storeRelation, but without its queueing and
        // callbacks, since no model will be left to receive them.
        const Relation changed = withDetails(edited.relation, *edited.heldTexts);
        // The failure handler is a free function and holds no pointer to this model, so it can run
        // after the model is gone.
        if (!changed.company().id().isEmpty() && hasName(changed))
            detach(persistRelation(changed), logStoreFailure);
    }
}

RelationsModel::Address &RelationsModel::address(bool isAlternative)
{
    return isAlternative ? *_alternative : *_main;
}

const RelationsModel::Address &RelationsModel::address(bool isAlternative) const
{
    return isAlternative ? *_alternative : *_main;
}

// The alternative address comes first and the main one third; both have the same type, so swapped
// arguments would compile unnoticed. Ends without notifying, as it is called while hosts build.
void RelationsModel::initData(const BaseAddress &alternativeAddress, bool canChangeAddress,
    bool canRemoveAddress, const BaseAddress &address, bool canEditAlternative,
    bool canRemoveAlternative)
{
    // Only ids, names and the four permissions decide whether the input is new. An address that
    // differs in its street alone is taken as the same one and leaves the state untouched.
    const InitArgs args {address.company().id(), address.company().name(), address.location().id(),
        address.location().name(), alternativeAddress.company().id(),
        alternativeAddress.company().name(), alternativeAddress.location().id(),
        alternativeAddress.location().name(),
        {canChangeAddress, canRemoveAddress, canEditAlternative, canRemoveAlternative}};
    // Hosts call this on every build; the same addresses again must not throw away what the
    // user is typing or a relation stored since.
    if (_lastInit == args)
        return;
    _lastInit = args;

    _main->relation = matchAddressToRelation(address);
    _alternative->relation = matchAddressToRelation(alternativeAddress);
    _main->location = locationValue(address.location());
    _alternative->location = locationValue(alternativeAddress.location());
    _main->company = companyValue(address.company());
    _alternative->company = companyValue(alternativeAddress.company());
    _canChangeAddress = canChangeAddress;
    _canRemoveAddress = canRemoveAddress;
    _canChangeAlternativeAddress = canEditAlternative;
    _canRemoveAlternativeAddress = canRemoveAlternative;
    // Must come after the companies and locations are set, because generateInputData looks up its
    // texts through them.
    _main->inputFields = generateInputData(false);
    _alternative->inputFields = generateInputData(true);
}

// A silent call does nothing at all; it lets a caller make two changes and notify once. Otherwise
// the listeners hear first and the host's _onChange after them.
void RelationsModel::notifyListeners(bool isSilent)
{
    if (isSilent)
        return;
    ChangeNotifier::notifyListeners();
    if (_onChange)
        _onChange();
}

// Searches the full list for either address, and the first relation with the same company id wins.
// Without a match it builds a relation around the address, replacing a company or location that
// has no id by a new one.
Relation RelationsModel::matchAddressToRelation(const BaseAddress &address) const
{
    const QString &companyId = address.company().id();
    for (const Relation &relation : getRelations(true)) {
        if (relation.company().id() == companyId)
            return relation;
    }
    // A fresh relation stays local: storing it here would add a relation on the server at every
    // rebuild of the host. Only the details form stores relations.
    const Company company
        = address.company().id().isEmpty() ? Company::createNew() : address.company();
    const Location location
        = address.location().id().isEmpty() ? Location::createNew() : address.location();
    return Relation::createNew(
        Company::withChanges(company, {location}), Transporter::placeholder());
}

DataValue RelationsModel::getCompany(bool isAlternative) const
{
    return address(isAlternative).company;
}

DataValue RelationsModel::getLocation(bool isAlternative) const
{
    return address(isAlternative).location;
}

// Tries the name carried by the choice first, and looks the company up among the relations only
// when the choice has an id but no name.
QString RelationsModel::getCompanyName(bool isAlternative, const QString &returnWhenEmpty) const
{
    const DataValue &company = address(isAlternative).company;
    if (company.isEmpty())
        return returnWhenEmpty;
    if (!company.displayValue().isEmpty())
        return company.displayValue();
    return findByCompanyId(company.identifier(), isAlternative).company().name();
}

QString RelationsModel::getLocationName(bool isAlternative, const QString &returnWhenEmpty) const
{
    const DataValue &location = address(isAlternative).location;
    if (location.isEmpty())
        return returnWhenEmpty;
    if (!location.displayValue().isEmpty())
        return location.displayValue();
    // getRelation searches the full list for both addresses, so a main location outside its own
    // shorter list still gets its name.
    for (const Location &candidate : getRelation(location.identifier()).company().locations()) {
        if (candidate.id() == location.identifier())
            return candidate.name();
    }
    // A location no relation holds has no name to show: say that none is known.
    return returnWhenEmpty;
}

// Company Acme with location Depot gives "Acme - Depot". With a company but no location the result
// is the noLocation text alone, without the company name.
QString RelationsModel::getCompanyLocationName(
    bool isAlternative, const QString &noCompany, const QString &noLocation) const
{
    const Address &chosen = address(isAlternative);
    if (chosen.company.isEmpty())
        return getCompanyName(isAlternative, noCompany);
    if (chosen.location.isEmpty())
        return getLocationName(isAlternative, noLocation);
    return getCompanyName(isAlternative) + u" - "_s + getLocationName(isAlternative);
}

// Looks in this model's slot for the flag, then in the lists shared by the process, and builds
// only when both are outdated. The returned reference lasts until a later call for the same flag
// replaces the slot, so callers hand on copies.
const RelationsModel::ChoiceCache &RelationsModel::choices(bool isAlternative) const
{
    auto &cache = _choiceCaches[isAlternative ? 1 : 0];
    const QList<Relation> relations = getRelations(isAlternative);
    if (cache && sameRelations(cache->relations, relations))
        return *cache;
    cache = sharedChoices(relations);
    return *cache;
}

// The shared array has no lock, so calls must stay on one thread.
std::shared_ptr<const RelationsModel::ChoiceCache> RelationsModel::sharedChoices(
    const QList<Relation> &relations)
{
    // The lists depend on the relations alone, and every address chooser of the process sorts
    // the same ones: an editor opened over thousands of relations sorted them anew for each of
    // its choosers. The few lists made last are kept (the full list and the current location's,
    // of one user at a time).
    static std::array<std::shared_ptr<const ChoiceCache>, 4> recent;
    for (const auto &kept : recent) {
        if (kept && sameRelations(kept->relations, relations))
            return kept;
    }
    auto fresh = std::make_shared<ChoiceCache>();
    fresh->relations = relations;
    for (const Relation &relation : relations) {
        const Company &company = relation.company();
        fresh->companies << companyValue(company);
        // The entry is created even for a company without locations. The reference stays valid
        // because nothing is inserted into the hash until the inner loop is done.
        QList<DataValue> &ofCompany = fresh->locationsByCompany[company.id()];
        for (const Location &location : company.locations()) {
            const DataValue value = locationValue(location);
            ofCompany << value;
            fresh->allLocations << value;
        }
    }
    sortByDisplayValue(fresh->companies);
    sortByDisplayValue(fresh->allLocations);
    for (auto it = fresh->locationsByCompany.begin(); it != fresh->locationsByCompany.end(); ++it)
        sortByDisplayValue(it.value());
    // Moves the oldest entry to the front, where it is overwritten: A, B, C, D becomes D, A, B, C
    // and then new, A, B, C. Age counts from creation, since a hit does not reorder. A list
    // dropped here lives on while a model's slot still points to it.
    std::rotate(recent.rbegin(), recent.rbegin() + 1, recent.rend());
    recent.front() = fresh;
    return fresh;
}

// Chooses the company for the user when there is just one to pick. The choice waits until after
// the frame because it notifies, and this is called while the lists are being built.
void RelationsModel::scheduleSingleCompany(const QList<DataValue> &companies, bool isAlternative)
{
    Address &chosen = address(isAlternative);
    if (companies.size() != 1 || chosen.singleCompanyScheduled)
        return;
    // Several builds in one frame choose once.
    chosen.singleCompanyScheduled = true;
    const DataValue only = companies.first();
    // The flag is cleared before the choice is made, so a build set off by its notification can
    // schedule again. The value is captured as a copy, as the list it came from may have been
    // replaced by then.
    afterFrame(this, [this, only, isAlternative] {
        address(isAlternative).singleCompanyScheduled = false;
        changeCompany(only, isAlternative);
    });
}

// The automatic choice depends on an empty filter: a search that narrows the list to one company
// only shows it and leaves the picking to the user.
QList<DataValue> RelationsModel::buildCompanyValues(bool isAlternative)
{
    const QString filter = searchText().toLower();
    const QList<DataValue> listed = filtered(choices(isAlternative).companies, filter);
    if (filter.isEmpty())
        scheduleSingleCompany(listed, isAlternative);
    return listed;
}

QList<DataValue> RelationsModel::buildLocationValues(bool isAlternative)
{
    return filtered(locationChoices(isAlternative), searchText().toLower());
}

// Returns the list unfiltered even while a search text is present; the text only decides whether a
// single company may be chosen automatically.
QList<DataValue> RelationsModel::companyChoices(bool isAlternative)
{
    const QList<DataValue> &all = choices(isAlternative).companies;
    if (searchText().isEmpty())
        scheduleSingleCompany(all, isAlternative);
    return all;
}

// Without a chosen company all locations are offered, otherwise only those of that company. A
// company id the relations do not contain gives an empty list.
QList<DataValue> RelationsModel::locationChoices(bool isAlternative)
{
    const ChoiceCache &cache = choices(isAlternative);
    const DataValue &company = address(isAlternative).company;
    if (company.isEmpty())
        return cache.allLocations;
    return cache.locationsByCompany.value(company.identifier());
}

void RelationsModel::clearSearch()
{
    // Fields bound to the text must see it emptied, but the notification that follows is the
    // caller's: a company choice that a location choice follows stays silent.
    _clearingSearch = true;
    _filterController->clear();
    _clearingSearch = false;
}

TextEditingController *RelationsModel::searchController() const
{
    return _filterController.get();
}

QString RelationsModel::searchText() const
{
    return _filterController->text();
}

// A company with exactly one location brings that location along. The company is then set
// silently, because setSelectedLocation notifies once for both; with no location or several,
// setting the company notifies by itself.
void RelationsModel::changeCompany(const DataValue &value, bool isAlternative)
{
    const QList<Location> locations
        = findByCompanyId(value.identifier(), isAlternative).company().locations();
    const bool single = locations.size() == 1;
    setSelectedCompany(isAlternative, single, value);
    if (single)
        setSelectedLocation(isAlternative, locationValue(locations.first()));
}

// Picking a location also picks the company that owns it, silently, as the location's own
// notification follows. If no relation holds the location, the relation's id is empty and the
// company stays as it was.
void RelationsModel::changeLocation(const DataValue &value, bool isAlternative)
{
    const Relation relation = getRelation(value.identifier());
    if (!relation.id().isEmpty())
        setSelectedCompany(isAlternative, true, companyValue(relation.company()));
    setSelectedLocation(isAlternative, value);
}

// Clearing the company clears the location too, and setSelectedLocation does the same the other
// way round, so emptying either one empties the whole choice.
void RelationsModel::setSelectedCompany(bool isAlternative, bool silent, const DataValue &value)
{
    Address &chosen = address(isAlternative);
    chosen.company = value;
    if (value.isEmpty())
        chosen.location = value;
    clearSearch();
    notifyListeners(silent);
}

void RelationsModel::setSelectedLocation(bool isAlternative, const DataValue &value)
{
    Address &chosen = address(isAlternative);
    chosen.location = value;
    if (value.isNotEmpty())
        (isAlternative ? alternativeOptionsController : optionsController)->collapseField();
    else
        chosen.company = value;
    // Needed even when no callback is set: besides finding the address, getByLocationId rebuilds
    // the form's fields from the choice, so the company and location must be in place before it.
    // The report goes out ahead of the notification, so the host knows the new address when
    // listeners react.
    const BaseAddress reported = getByLocationId(value.identifier(), isAlternative);
    const AddressChanged &report = isAlternative ? _onAlternativeAddressChange : _onAddressChange;
    if (report)
        report(reported);
    clearSearch();
    notifyListeners();
}

BaseAddress RelationsModel::getByLocationId(const QString &locationId, bool isAlternative)
{
    const Relation relation = getRelation(locationId);
    address(isAlternative).inputFields = generateInputData(isAlternative);
    return BaseAddress(relation.company(), relation.getRelationLocation(locationId));
}

// Makes a new controller for each listed field, so texts typed into the previous controllers do
// not carry over. When the chosen location is not found in its relation, the mapped fields start
// out empty.
std::map<EditFields, TextControllerHandle> RelationsModel::generateInputData(
    bool isAlternative) const
{
    const Relation relation
        = findByCompanyId(getCompany(isAlternative).identifier(), isAlternative);
    const Location location = relation.getRelationLocation(getLocation(isAlternative).identifier());
    const bool known = !location.id().isEmpty();
    std::map<EditFields, TextControllerHandle> fields;
    for (EditFields field : _fieldsList) {
        QString text;
        switch (field) {
        case EditFields::name:
            text = known ? location.name() : QString();
            break;
        case EditFields::emailAddress:
            text = known ? location.email() : QString();
            break;
        case EditFields::phone:
            text = known ? location.phone() : QString();
            break;
        case EditFields::streetAddress:
            text = known ? location.streetAddress() : QString();
            break;
        case EditFields::postcode:
            text = known ? location.postcode() : QString();
            break;
        case EditFields::city:
            text = known ? location.city() : QString();
            break;
        case EditFields::county:
            // The county field shows the location's country, matching textsOf, which writes it
            // back as country.
            text = known ? location.country() : QString();
            break;
        default:
            text = u"not mapped: "_s + enumNameView(field).toString();
            break;
        }
        fields[field] = qor_editors::makeTextController(text);
    }
    return fields;
}

// Serves both addresses: canRemoveAlternative checks the rule of whichever one is meant. The
// choice is emptied before the host's callback runs, so a host that asks the model from there sees
// no address.
void RelationsModel::remove(bool isAlternative)
{
    if (!canRemoveAlternative(isAlternative))
        return;
    Address &chosen = address(isAlternative);
    chosen.company = DataValue::empty();
    chosen.location = DataValue::empty();
    if (isAlternative) {
        if (_onRemoveAlternative)
            _onRemoveAlternative();
    } else {
        optionsController->collapseField();
        if (_onRemove)
            _onRemove();
    }
    notifyListeners();
}

bool RelationsModel::canEditAddress(bool isAlternative) const
{
    return isAlternative ? _canChangeAlternativeAddress : _canChangeAddress;
}

// Searching ends once both company and location are chosen; with only one of them the choice is
// still open.
bool RelationsModel::canSearchAddress(bool isAlternative) const
{
    const Address &chosen = address(isAlternative);
    return canEditAddress(isAlternative)
        && !(chosen.company.isNotEmpty() && chosen.location.isNotEmpty());
}

bool RelationsModel::canShowCompanies(bool isAlternative) const
{
    return address(isAlternative).company.isEmpty();
}

bool RelationsModel::canShowLocations(bool isAlternative) const
{
    return address(isAlternative).company.isNotEmpty();
}

bool RelationsModel::canRemoveCompany(bool isAlternative) const
{
    return address(isAlternative).company.isNotEmpty();
}

// Covers the main address as well, in spite of the name. That one must also have a location, while
// for the alternative the two permissions suffice.
bool RelationsModel::canRemoveAlternative(bool isAlternative) const
{
    if (isAlternative)
        return _canChangeAlternativeAddress && _canRemoveAlternativeAddress;
    return _main->location.isNotEmpty() && _canChangeAddress && _canRemoveAddress;
}

// The options stay open until both company and location are chosen. A missing permission keeps
// them shut for the alternative only.
bool RelationsModel::shouldExpandOptions(bool isAlternative) const
{
    if (isAlternative && !_canChangeAlternativeAddress)
        return false;
    const Address &chosen = address(isAlternative);
    return chosen.company.isEmpty() || chosen.location.isEmpty();
}

// For the alternative, the editor opens exactly when showAddressOptions is false, so one of the
// two is offered and not both.
bool RelationsModel::shouldExpandEditor(bool isAlternative) const
{
    return isAlternative ? !showAddressOptions() : false;
}

bool RelationsModel::shouldShowAlternative() const
{
    return _canChangeAlternativeAddress || _alternative->location.isNotEmpty();
}

// Without permission to change the alternative, its options are shown only if the relation found
// for its company is not a local one.
bool RelationsModel::showAddressOptions() const
{
    if (_canChangeAlternativeAddress)
        return true;
    return !findByCompanyId(_alternative->company.identifier(), true).isLocal();
}

// The main address is never editable here. The alternative is, given permission, while its
// relation is local or nothing at all has been chosen.
bool RelationsModel::canEditField(bool isAlternative) const
{
    if (!isAlternative || !_canChangeAlternativeAddress)
        return false;
    const bool nothingChosen = _alternative->company.isEmpty() && _alternative->location.isEmpty();
    return findByCompanyId(_alternative->company.identifier(), true).isLocal() || nothingChosen;
}

// Not a plain getter: each call sets the expansion again from the current choice. A caller that
// wants the field shut must collapse it after this call, as editAddressData does.
CustomExpansionController *RelationsModel::getExpansionController(bool isAlternative)
{
    CustomExpansionController *controller
        = isAlternative ? alternativeOptionsController : optionsController;
    controller->setIsExpanded(shouldExpandOptions(isAlternative), true);
    return controller;
}

CustomExpansionController *RelationsModel::getEditorExpansionController(bool isAlternative)
{
    if (isAlternative) {
        alternativeEditorController->setIsExpanded(shouldExpandEditor(true));
        return alternativeEditorController;
    }
    editorController->setIsExpanded(false);
    return editorController;
}

// Searches the list belonging to the address, unlike getRelation, which takes the full one. Not
// finding anything yields a placeholder, not an error, so callers check ids where it matters.
Relation RelationsModel::findByCompanyId(const QString &companyId, bool isAlternative) const
{
    for (const Relation &relation : getRelations(isAlternative)) {
        if (relation.company().id() == companyId)
            return relation;
    }
    return Relation::placeholder();
}

Relation RelationsModel::getRelation(const QString &locationId) const
{
    for (const Relation &relation : getRelations(true)) {
        if (relation.containsLocation(locationId))
            return relation;
    }
    return Relation::placeholder();
}

// The controller made for a missing field is not kept in inputFields; its text counts only once it
// is passed to editAddressData.
TextControllerHandle RelationsModel::getFieldData(EditFields field, bool isAlternative) const
{
    const auto &fields = address(isAlternative).inputFields;
    const auto found = fields.find(field);
    if (found == fields.end() || !found->second)
        return qor_editors::makeTextController();
    return found->second;
}

void RelationsModel::editAddressData(
    EditFields field, bool isAlternative, const TextControllerHandle &controller)
{
    Address &edited = address(isAlternative);
    edited.inputFields[field] = controller;
    // Read before changeCompany below, which rebuilds the form's fields when the company has a
    // single location; reading later would pick up the rebuilt texts.
    const DetailTexts texts = textsOf(edited.inputFields);
    const Relation changed = withDetails(edited.relation, texts);
    if (changed.company().id().isEmpty())
        return;
    // The service keeps the name a relation made here is first stored with (it cannot rename
    // the partner later), so while the user is still typing in the form nothing is stored.
    if (edited.held)
        edited.heldTexts = texts;
    else
        storeRelation(isAlternative, texts);
    changeCompany(companyValue(changed.company()), isAlternative);
    getExpansionController(isAlternative)->collapseField();
}

// Called as the user's focus enters and leaves the details form. Leaving sends the last held
// texts, and does nothing if no edit was held.
void RelationsModel::holdStores(bool isAlternative, bool held)
{
    Address &edited = address(isAlternative);
    edited.held = held;
    if (held || !edited.heldTexts)
        return;
    // Copied because storeRelation resets heldTexts while it still uses the texts it was given; a
    // reference into the optional would dangle.
    const DetailTexts texts = *edited.heldTexts;
    edited.heldTexts.reset();
    storeRelation(isAlternative, texts);
}

// Decides what becomes of a set of texts: ignored without a company id, held without a name,
// queued while another store runs, otherwise sent.
void RelationsModel::storeRelation(bool isAlternative, const DetailTexts &texts)
{
    Address &edited = address(isAlternative);
    // Based on the relation the address edits now: one stored meanwhile takes the texts.
    const Relation changed = withDetails(edited.relation, texts);
    if (changed.company().id().isEmpty())
        return;
    // Never sent without its name: the texts wait for the user to come back with one.
    if (!hasName(changed)) {
        edited.heldTexts = texts;
        if (!edited.waitsForName) {
            edited.waitsForName = true;
            notifyListeners();
        }
        return;
    }
    edited.waitsForName = false;
    edited.heldTexts.reset();
    // One store at a time per address: an edit made while a new relation is being created
    // waits for the relation the host stored and then goes to it, instead of creating another.
    if (edited.persisting) {
        // Only the latest edit is queued. If A is being stored and B and then C arrive, C replaces
        // B, and after A succeeds C is sent: two stores for three edits.
        edited.pendingTexts = texts;
        return;
    }
    if (!persistRelation)
        return;
    // Set before the store starts, because one that finishes at once would run finishStore first
    // and the flag would then stay set for good.
    edited.persisting = true;
    // The store may outlast the model. The pointer turns null when the model is destroyed, and the
    // result is then dropped.
    QPointer<RelationsModel> self(this);
    auto done = [self, isAlternative, changed, texts](std::exception_ptr error) {
        if (self)
            self->finishStore(isAlternative, changed, texts, error);
    };
    detach(awaitStore(persistRelation(changed), std::move(done)), logStoreFailure);
}

void RelationsModel::finishStore(
    bool isAlternative, const Relation &sent, const DetailTexts &texts, std::exception_ptr error)
{
    Address &edited = address(isAlternative);
    // Cleared first, since storeRelation at the end would otherwise put the pending texts back
    // into the queue instead of sending them.
    edited.persisting = false;
    if (error) {
        // The form says so and keeps the texts; the user's next leave of it tries again, with
        // whatever was typed meanwhile.
        edited.refusal = refusalWords(error);
        // The newest texts are kept for the retry: those held since, else the ones queued during
        // the store, else the ones just refused.
        if (!edited.heldTexts)
            edited.heldTexts = edited.pendingTexts ? *edited.pendingTexts : texts;
        edited.pendingTexts.reset();
        notifyListeners();
        return;
    }
    if (edited.refusal) {
        edited.refusal.reset();
        notifyListeners();
    }
    // Comes before the pending texts are sent, so they are applied to the stored relation and
    // carry its ids.
    adoptStoredRelation(isAlternative, sent);
    if (!edited.pendingTexts)
        return;
    const DetailTexts pending = *edited.pendingTexts;
    edited.pendingTexts.reset();
    storeRelation(isAlternative, pending);
}

// Finds what the host made of the sent relation and bases later edits on it. If nothing matches,
// the address keeps the relation it had.
void RelationsModel::adoptStoredRelation(bool isAlternative, const Relation &sent)
{
    // The host may store the relation under the id the server gave it; a relation made here is
    // then found again by its company's name, as the host matches it.
    std::optional<Relation> found;
    const QList<Relation> relations = getRelations(true);
    for (const Relation &relation : relations) {
        if (relation.id() == sent.id()) {
            found = relation;
            break;
        }
    }
    // The name is a fallback for relations made here only, whose id may have changed on storing.
    // The first relation with that company name is taken.
    if (!found && sent.isLocal()) {
        for (const Relation &relation : relations) {
            if (relation.company().name() == sent.company().name()) {
                found = relation;
                break;
            }
        }
    }
    if (!found)
        return;
    Address &edited = address(isAlternative);
    edited.relation = *found;
    // With both ids unchanged, the choice and the address the host already has still hold, so
    // there is nothing to report.
    if (found->id() == sent.id() && found->company().id() == sent.company().id())
        return;

    // The stored relation has ids of its own: choose them, so the host's address names what the
    // server knows. The typed texts stay in the form.
    const QList<Location> &locations = found->company().locations();
    const QString typedName = edited.location.displayValue();
    // A single location is taken whatever its name. Among several, the one named like the current
    // choice is used: with Depot and Office and Office shown, it is Office. If none fits, the
    // location becomes empty and the host gets no address report.
    Location chosen = locations.size() == 1 ? locations.first() : Location::placeholder();
    for (const Location &location : locations) {
        if (locations.size() > 1 && location.name() == typedName) {
            chosen = location;
            break;
        }
    }
    edited.company = companyValue(found->company());
    edited.location = chosen.id().isEmpty() ? DataValue::empty() : locationValue(chosen);
    const AddressChanged &report = isAlternative ? _onAlternativeAddressChange : _onAddressChange;
    if (report && !chosen.id().isEmpty())
        report(BaseAddress(found->company(), chosen));
    notifyListeners();
}

Relation RelationsModel::editedRelation(bool isAlternative) const
{
    return address(isAlternative).relation;
}

bool RelationsModel::isPersisting(bool isAlternative) const
{
    return address(isAlternative).persisting;
}

// A refusal stays readable while the next attempt is under way and goes away when a store
// succeeds.
std::optional<QString> RelationsModel::storeRefusal(bool isAlternative) const
{
    return address(isAlternative).refusal;
}

// True from the first attempt to store without a name until an attempt that has one.
bool RelationsModel::waitsForName(bool isAlternative) const
{
    return address(isAlternative).waitsForName;
}

} // namespace qor_transaction_relations
