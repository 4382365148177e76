#pragma once

#include <qor_editors/editor_value.h>
#include <qor_editors/notifier.h>

#include <general_entities/data_value.h>
#include <qor_constants/qor_constants.h>
#include <qor_core_support/change_notifier.h>
#include <qor_entities/base_address.h>
#include <qor_entities/relation.h>

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class CustomExpansionController;
class TextEditingController;

namespace qor_transaction_relations {

/// `all` true: every cached relation, the ones made on this client included; false: only the
/// relations the server knows.
using RelationsGetter = qor_editors::RelationsGetter;
using PersistRelation = qor_editors::PersistRelation;
using AddressChanged = std::function<void(const BaseAddress &)>;
using TextControllerHandle = qor_editors::TextControllerHandle;
/// The texts of an address's details form, as the relations model keeps them.
struct DetailTexts;

/// The choice behind one address chooser: a main address (a company and one of its locations)
/// and an optional alternative address of the same party, picked among the relations the
/// application knows, with one search text for both. It holds no transaction data: the host's
/// callbacks give the relations, receive every chosen or cleared address and store edited
/// relations. Every operation taking `isAlternative` works on the alternative address when it
/// is true and on the main address otherwise.
class RelationsModel : public ChangeNotifier
{
    Q_OBJECT
public:
    /// The host's side of the chooser. The on* hooks may stay empty; an empty one is not called.
    struct Host
    {
        RelationsGetter getRelations;
        PersistRelation persistRelation;
        /// After every notification of the model's listeners.
        std::function<void()> onChange {};
        /// The main or the alternative address was removed.
        std::function<void()> onRemove {};
        std::function<void()> onRemoveAlternative {};
        /// An address was chosen or cleared.
        AddressChanged onAddressChange {};
        AddressChanged onAlternativeAddressChange {};
    };

    explicit RelationsModel(Host host, QObject *parent = nullptr);
    ~RelationsModel() override;
    Q_DISABLE_COPY_MOVE(RelationsModel)

    // The host's callbacks; the details form hands them to its editor model.
    const RelationsGetter getRelations;
    const PersistRelation persistRelation;

    /// Takes the host's addresses and permissions without notifying. A call with the same
    /// addresses and permissions as the one before changes nothing, so the typed search text,
    /// the details form and a relation stored meanwhile survive a host's rebuild.
    void initData(const BaseAddress &alternativeAddress, bool canChangeAddress,
        bool canRemoveAddress, const BaseAddress &address, bool canEditAlternative = false,
        bool canRemoveAlternative = false);

    /// Notifies the listeners and then calls the host's onChange; silent does nothing.
    void notifyListeners(bool isSilent = false);

    [[nodiscard]] DataValue getCompany(bool isAlternative) const;
    [[nodiscard]] DataValue getLocation(bool isAlternative) const;
    [[nodiscard]] QString getCompanyName(
        bool isAlternative, const QString &returnWhenEmpty = QString()) const;
    [[nodiscard]] QString getLocationName(
        bool isAlternative, const QString &returnWhenEmpty = QString()) const;
    [[nodiscard]] QString getCompanyLocationName(
        bool isAlternative, const QString &noCompany, const QString &noLocation) const;

    /// The companies passing the search text, sorted by name. A single company in an unfiltered
    /// list is chosen by itself on the next turn of the event loop.
    [[nodiscard]] QList<DataValue> buildCompanyValues(bool isAlternative);
    /// The locations (of the chosen company, or of every relation) passing the search text.
    [[nodiscard]] QList<DataValue> buildLocationValues(bool isAlternative);

    /// The same lists before the search text filters them, for list views that filter in a
    /// proxy. The values are kept while the relations stay the same objects, so a view can tell
    /// a new search text (filter again) from new relations (new rows). companyChoices applies
    /// the single-company rule as buildCompanyValues does.
    [[nodiscard]] QList<DataValue> companyChoices(bool isAlternative);
    [[nodiscard]] QList<DataValue> locationChoices(bool isAlternative);

    /// The search text both addresses share; every change notifies.
    [[nodiscard]] TextEditingController *searchController() const;
    [[nodiscard]] QString searchText() const;

    void changeCompany(const DataValue &value, bool isAlternative);
    void changeLocation(const DataValue &value, bool isAlternative);
    void remove(bool isAlternative);

    [[nodiscard]] bool canEditAddress(bool isAlternative) const;
    [[nodiscard]] bool canSearchAddress(bool isAlternative) const;
    [[nodiscard]] bool canShowCompanies(bool isAlternative) const;
    [[nodiscard]] bool canShowLocations(bool isAlternative) const;
    [[nodiscard]] bool canRemoveCompany(bool isAlternative) const;
    [[nodiscard]] bool canRemoveAlternative(bool isAlternative) const;
    [[nodiscard]] bool shouldExpandOptions(bool isAlternative) const;
    [[nodiscard]] bool shouldExpandEditor(bool isAlternative) const;
    [[nodiscard]] bool shouldShowAlternative() const;
    [[nodiscard]] bool showAddressOptions() const;

    /// Opens the chooser silently while the address is incomplete, then returns its controller.
    [[nodiscard]] CustomExpansionController *getExpansionController(bool isAlternative);
    [[nodiscard]] CustomExpansionController *getEditorExpansionController(bool isAlternative);

    /// The placeholder relation when none matches.
    [[nodiscard]] Relation findByCompanyId(const QString &companyId, bool isAlternative) const;
    [[nodiscard]] Relation getRelation(const QString &locationId) const;

    [[nodiscard]] std::array<EditFields, 6> addressFields() const { return _fieldsList; }
    /// The field's controller, or a new empty one that nothing keeps.
    [[nodiscard]] TextControllerHandle getFieldData(EditFields field, bool isAlternative) const;
    [[nodiscard]] bool canEditField(bool isAlternative) const;
    /// Applies the typed details to the address's relation and hands the result to the host to
    /// store. A relation made on this client is stored once; later edits go to the relation the
    /// host stored (found again among the relations by id, else by company name).
    void editAddressData(
        EditFields field, bool isAlternative, const TextControllerHandle &controller);
    /// The details form says whether the user is typing in it. While held, edits are kept
    /// here, as the service keeps the name a relation made on this client is first stored
    /// with; the release stores the latest texts once. The chooser's end stores an edit still
    /// held.
    void holdStores(bool isAlternative, bool held);

    /// The relation the details form edits: the one initData matched, or the one stored since.
    [[nodiscard]] Relation editedRelation(bool isAlternative) const;
    /// Whether a store of an edited relation is under way for the address.
    [[nodiscard]] bool isPersisting(bool isAlternative) const;
    /// Set while the last store of the address failed: the service's own words where it gave
    /// any, else empty. The texts are kept, and the next release of the form (or edit outside
    /// it) tries again; a store that succeeds clears it.
    [[nodiscard]] std::optional<QString> storeRefusal(bool isAlternative) const;
    /// The typed details wait, unsent, for a name: no relation is stored without one.
    [[nodiscard]] bool waitsForName(bool isAlternative) const;

private:
    struct Address;
    struct ChoiceCache;

    [[nodiscard]] Address &address(bool isAlternative);
    [[nodiscard]] const Address &address(bool isAlternative) const;
    [[nodiscard]] Relation matchAddressToRelation(const BaseAddress &address) const;
    void clearSearch();
    void setSelectedCompany(bool isAlternative, bool silent, const DataValue &value);
    void setSelectedLocation(bool isAlternative, const DataValue &value);
    [[nodiscard]] BaseAddress getByLocationId(const QString &locationId, bool isAlternative);
    [[nodiscard]] std::map<EditFields, TextControllerHandle> generateInputData(
        bool isAlternative) const;
    [[nodiscard]] const ChoiceCache &choices(bool isAlternative) const;
    [[nodiscard]] static std::shared_ptr<const ChoiceCache> sharedChoices(
        const QList<Relation> &relations);
    void scheduleSingleCompany(const QList<DataValue> &companies, bool isAlternative);
    void storeRelation(bool isAlternative, const DetailTexts &texts);
    void finishStore(bool isAlternative, const Relation &sent, const DetailTexts &texts,
        std::exception_ptr error);
    void adoptStoredRelation(bool isAlternative, const Relation &sent);

    std::function<void()> _onChange;
    std::function<void()> _onRemove;
    std::function<void()> _onRemoveAlternative;
    AddressChanged _onAddressChange;
    AddressChanged _onAlternativeAddressChange;

    std::unique_ptr<TextEditingController> _filterController;
    std::unique_ptr<Address> _main;
    std::unique_ptr<Address> _alternative;
    std::array<EditFields, 6> _fieldsList;
    mutable std::array<std::shared_ptr<const ChoiceCache>, 2> _choiceCaches;

    bool _canChangeAddress = false;
    bool _canRemoveAddress = false;
    bool _canChangeAlternativeAddress = false;
    bool _canRemoveAlternativeAddress = false;
    bool _clearingSearch = false;

    // What the last initData was given, to recognise a host's rebuild.
    struct InitArgs
    {
        QString companyId, companyName, locationId, locationName;
        QString altCompanyId, altCompanyName, altLocationId, altLocationName;
        std::array<bool, 4> flags = {};
        bool operator==(const InitArgs &) const = default;
    };
    std::optional<InitArgs> _lastInit;

public:
    // The four choosers' and forms' controllers, collapsed at first. The model keeps them.
    CustomExpansionController *const optionsController;
    CustomExpansionController *const alternativeOptionsController;
    CustomExpansionController *const editorController;
    CustomExpansionController *const alternativeEditorController;
};

} // namespace qor_transaction_relations
