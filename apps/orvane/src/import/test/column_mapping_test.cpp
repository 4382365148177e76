// The column mapping: the mandatory mappings, assigning and un-assigning columns, optional
// fields, restoring stored assignments, the source's state, reading the header row of real
// workbooks, failed reads and overlapping loads.
#include "../../../local_data/test/store_folder_test.h"
#include "test_workbooks.h"

#include <import/column_mappings_controller.h>
#include <import/entity_fields_values_mapper.h>

#include <local_data/entity_field_maps_manager.h>
#include <local_data/mapping_sources_manager.h>
#include <qor_entities/json.h>
#include <qor_interfaces_test/stub_models.h>
#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/temp_dir.h>
#include <qor_test_support/wait_until.h>
#include <sqlite_access/sqlite_database.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <zip.h>

#include <functional>
#include <future>
#include <memory>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

using interfaces_test::StubAppData;

// Header row of the main workbook: the mandatory fields' columns from 1 on, in the order of
// the mandatory mappings, behind a column no field uses.
const QStringList kHeaders = {u"Extra"_s, u"Order"_s, u"From"_s, u"To"_s, u"Kind"_s, u"State"_s,
    u"Day"_s, u"Goods"_s, u"Qty"_s, u"Cond"_s, u"Bal"_s};

// Puts a whole mapping into one text, so a single comparison checks field, entity type, header,
// mapping type and column together. A mapping to From reads "sender:transaction => From (entityId)
// @2"; without a header two spaces follow the arrow, as in "id:transaction =>  (notSet) @0".
QString describe(const ColumnMapping &m)
{
    return m.fieldName() + u':' + enumName(m.entityType()) + u" => "_s + m.header() + u" ("_s
        + enumName(m.mappingType()) + u") @"_s + QString::number(m.columnIndex());
}

QStringList describe(const ColumnMappings &mappings)
{
    QStringList out;
    for (const ColumnMapping &m : mappings)
        out << describe(m);
    return out;
}

QStringList headerTexts(const ImportedValues &values)
{
    QStringList out;
    for (const ImportedValue &v : values)
        out << v.value();
    return out;
}

/// The ten mandatory mappings, each with the given header texts (empty: not assigned).
QStringList mandatory(const QStringList &assigned = {})
{
    // Listed in the order the controller holds its mappings, because the results are compared as
    // whole lists. The mapping type is written out by hand rather than asked from mappingTypeOf,
    // so a wrong type there shows up as a difference.
    static const QList<std::pair<QString, QString>> fields = {{u"id"_s, u"groupBy"_s},
        {u"sender"_s, u"entityId"_s}, {u"receiver"_s, u"entityId"_s}, {u"type"_s, u"enumValue"_s},
        {u"status"_s, u"enumValue"_s}, {u"date"_s, u"parsedDate"_s}, {u"content"_s, u"entityId"_s},
        {u"initialQuantity"_s, u"string"_s}, {u"condition"_s, u"enumValue"_s},
        {u"balance"_s, u"enumValue"_s}};
    QStringList out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // The first seven fields belong to the transaction, the last three to the item contents;
        // adding a field to the list above moves this border.
        const QString entity = i < 7 ? u"transaction"_s : u"itemContents"_s;
        const QString header = assigned.value(i);
        // A field that was not assigned yet stands at column 0. One the user has cleared stands at
        // -1 instead, so this list does not describe a mapping after its un-assignment.
        if (header.isEmpty()) {
            out << fields[i].first + u':' + entity + u" =>  (notSet) @0"_s;
        } else {
            // The column is the header's place in kHeaders, "Order" giving 1 and "Bal" giving 10.
            // The result therefore fits only a file with exactly that header row; other layouts
            // need their own expected columns.
            const int column = int(kHeaders.indexOf(header));
            out << fields[i].first + u':' + entity + u" => "_s + header + u" ("_s + fields[i].second
                    + u") @"_s + QString::number(column);
        }
    }
    return out;
}

// Without "Extra", entry i is the column of mandatory field i: 0 is "Order" for id, 9 is "Bal" for
// balance. It is built from kHeaders during static initialization, so it has to stay below it in
// this file.
const QStringList kAllMandatoryHeaders = kHeaders.mid(1);

/// Keeps the database's one worker busy until opened, so everything the controller sends to
/// the store waits behind it. Opens itself when it goes.
class StoreGate
{
public:
    // Starts a transaction whose body reports that it has begun and then blocks until open(). The
    // constructor returns after that report, so work sent to the store afterwards queues behind a
    // worker that is really held, not one that is about to be.
    explicit StoreGate(const SqliteDatabase &database)
    {
        // A std::promise can be moved but not copied; behind a shared pointer the lambda that
        // captures it stays copyable. The shared_future below serves the same end for the opening
        // signal.
        auto entered = std::make_shared<std::promise<void>>();
        std::future<void> hasEntered = entered->get_future();
        std::shared_future<void> opened = _open.get_future().share();
        _holding = std::make_unique<QCoro::Task<>>(
            database.transaction([entered, opened](SqliteSession &) {
                entered->set_value();
                opened.wait();
            }));
        // The limit of ten seconds turns a transaction that does not begin into a failed
        // expectation here instead of an endless wait.
        EXPECT_EQ(hasEntered.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    }
    // A failed ASSERT leaves the test's scope early; opening here still releases the worker, which
    // would otherwise stay blocked in the transaction.
    ~StoreGate() { open(); }

    void open()
    {
        // A second call must do nothing: setting the promise twice throws, and the held task has
        // been moved away by the first call. The destructor makes such a second call whenever a
        // test has opened the gate itself.
        if (_isOpen)
            return;
        _isOpen = true;
        // The signal has to come before the await. The transaction ends only once it sees the
        // signal, so awaiting it first would wait for something that cannot happen.
        _open.set_value();
        await(std::move(*_holding));
    }

private:
    std::promise<void> _open;
    std::unique_ptr<QCoro::Task<>> _holding;
    bool _isOpen = false;
};

// Gives each test a controller's surroundings: the mapper the controllers are built with, and two
// store managers of its own. Through the managers a test prepares stored rows before a controller
// sees them and reads back what the controller wrote, without asking the controller itself.
class ColumnMappingTest : public StoreFolderTest
{
protected:
    // The managers set up their part of the database before the triggers are created, since SQLite
    // refuses a trigger on a table that does not exist.
    void SetUp() override
    {
        StoreFolderTest::SetUp();
        _sources = std::make_unique<MappingSourcesManager>();
        await(_sources->initDataBase());
        _maps = std::make_unique<EntityFieldMapsManager>();
        await(_maps->initDataBase());
        // Every write of a source row lands in sourceWrites, so tests count them.
        await(store().execute(u"CREATE TABLE sourceWrites (state TEXT)"_s));
        // An update trigger fires for a written row even when no value in it changes, so a
        // needless second write of the same state is counted too.
        await(store().execute(u"CREATE TRIGGER sourceUpdated AFTER UPDATE ON mappingSources "
                              "BEGIN INSERT INTO sourceWrites VALUES (NEW.state); END"_s));
        // Together with the update trigger this records a stored source whether the write reaches
        // the table as an insert or as an update.
        await(store().execute(u"CREATE TRIGGER sourceInserted AFTER INSERT ON mappingSources "
                              "BEGIN INSERT INTO sourceWrites VALUES (NEW.state); END"_s));
    }

    static SqliteDatabase store()
    {
        return await(openDatabase(ADatabaseManager::databasePath(), 1));
    }

    // Limits a wait to 15 seconds and returns whether the condition came true, so callers check
    // the result instead of hanging.
    static bool waitUntil(const std::function<bool()> &condition)
    {
        return testing_support::waitUntil(condition, std::chrono::seconds(15));
    }

    /// Lets every store job started so far finish, and what they started after them.
    static void drainStore()
    {
        // In each round the query queues behind the jobs already sent, and processing events then
        // lets the code waiting for those jobs go on. That code may send further jobs, which the
        // next round waits for. Three rounds cover short chains of this kind; a longer chain of
        // store jobs would need more.
        for (int i = 0; i < 3; ++i) {
            await(store().rawQuery(u"SELECT 1"_s));
            QCoreApplication::processEvents();
        }
    }

    // Waits for the load a new controller starts by itself, which reads the stored sources.
    // Sources that should be listed from the start have to be stored before this call, and
    // observers connected after it do not see that first load.
    std::unique_ptr<ColumnMappingsController> makeController()
    {
        auto controller = std::make_unique<ColumnMappingsController>(_mapper);
        EXPECT_TRUE(waitUntil([&] { return !controller->isLoadingFromFile(); }));
        return controller;
    }

    // setSource returns while its loads still run, so the state is checked only after settling.
    // Tests that look at the time in between call setSource directly.
    static void choose(ColumnMappingsController &controller, const MappingSource &source)
    {
        controller.setSource(source);
        settle(controller);
    }

    // Both flags have to be down at the same moment, because the file read and the restore from
    // the store overlap. The drain afterwards lets the writes that follow a load finish, so that
    // counts of source writes are complete.
    static void settle(ColumnMappingsController &controller)
    {
        EXPECT_TRUE(waitUntil(
            [&] { return !controller.isLoadingFromFile() && !controller.isLoadingFromDB(); }));
        drainStore();
    }

    // Works as a toggle, as in the view: a header other than the field's own assigns it, the
    // field's own header un-assigns it. Calling this twice with the same arguments therefore
    // clears the field. A text that is neither a column nor the field's own header makes the await
    // throw.
    static void assign(ColumnMappingsController &controller, const QString &fieldName,
        EntityTypes entityType, const QString &header)
    {
        controller.setActiveMapping(controller.getMapping(fieldName, entityType));
        await(controller.toggleActiveMapping(header));
    }

    // Goes by position: header i is given to the mapping at index i, which relies on the mandatory
    // mappings standing first in their fixed order. With fewer than ten headers the remaining
    // fields stay as they are, so nine headers leave balance open.
    static void assignMandatory(ColumnMappingsController &controller, const QStringList &headers)
    {
        for (qsizetype i = 0; i < headers.size(); ++i)
            assign(controller, controller.columnMappings().at(i).fieldName(),
                controller.columnMappings().at(i).entityType(), headers[i]);
    }

    // Each inner list becomes the header row of one sheet, in order.
    QString writeWorkbook(const QString &name, const QList<QStringList> &sheets)
    {
        const QString path = tempPath(name);
        workbooks_test::writeHeaderSheets(path, sheets);
        return path;
    }

    // A test that needs two files at once passes another name, because the name decides the path.
    QString mainWorkbook(const QString &name = u"book.xlsx"_s)
    {
        return writeWorkbook(name, {kHeaders});
    }

    // Stores a source the way the file list would, behind the controller's back. The write log is
    // emptied afterwards, so that this preparation is not counted; as it drops all logged writes,
    // call it before the actions whose writes a test counts.
    MappingSource storeSource(const QString &number, const QString &fileType, const QString &path,
        MappingSourceStates state = MappingSourceStates::pending)
    {
        const MappingSource source = MappingSource::withChanges(
            MappingSource::createNew(fileType, u"Source "_s + number, number, path), std::nullopt,
            state);
        await(_sources->persist(source));
        await(store().execute(u"DELETE FROM sourceWrites"_s));
        return source;
    }

    // Writes the row directly, without a check against a workbook. This is how a test gets an
    // assignment whose header is not in the file.
    void storeAssignment(const QString &number, const QString &fieldName, EntityTypes entityType,
        const QString &columnName)
    {
        await(_maps->persist(EntityFieldMap::createNew(columnName, entityType, fieldName, number)));
    }

    // Stores the leading mandatory fields in the order of the mandatory mappings, one for each
    // header given. Index 7 is the first item contents field, as in mandatory().
    void storeMandatory(const QString &number, const QStringList &headers)
    {
        const QStringList fields = {u"id"_s, u"sender"_s, u"receiver"_s, u"type"_s, u"status"_s,
            u"date"_s, u"content"_s, u"initialQuantity"_s, u"condition"_s, u"balance"_s};
        for (qsizetype i = 0; i < headers.size(); ++i)
            storeAssignment(number, fields[i],
                i < 7 ? EntityTypes::transaction : EntityTypes::itemContents, headers[i]);
    }

    /// "entityType:fieldName -> columnName" of the source's stored assignments.
    QStringList storedAssignments(const QString &number)
    {
        // A cleared assignment remains visible here as a row with an empty column name,
        // "transaction:sender -> ", whereas a removed optional field leaves no row.
        QStringList out;
        for (const EntityFieldMap &map : await(_maps->entityFieldMaps(number)))
            out << enumName(map.entityType()) + u':' + map.fieldName() + u" -> "_s
                    + map.columnName();
        return out;
    }

    /// The states written to the source rows, in order.
    static QStringList sourceWrites()
    {
        QStringList out;
        for (const SqliteRow &row : await(store().rawQuery(u"SELECT state FROM sourceWrites"_s)))
            out << row.value(u"state"_s).toString();
        return out;
    }

    // Reads the row from the store again, so a test compares what was written and not what the
    // controller holds. When no row is found the placeholder is returned, which lets the caller's
    // own checks fail in an orderly way instead of reading past the list's end.
    MappingSource storedSource(const MappingSource &source)
    {
        const QList<MappingSource> found = await(_sources->fetchUnique(source));
        EXPECT_EQ(found.size(), 1);
        return found.value(0, MappingSource::placeholder());
    }

    StubAppData _appData;
    // The mapper is given the address of _appData, so it is declared after it: members are built
    // in this order and destroyed in the reverse one.
    EntityFieldsValuesMapper _mapper {&_appData, u"en"_s};
    std::unique_ptr<MappingSourcesManager> _sources;
    std::unique_ptr<EntityFieldMapsManager> _maps;
};

/// Records what the views would see at every notification.
struct Snapshots
{
    struct Seen
    {
        qsizetype importedValues;
        bool isLoadingFromDB;
        QString sourceNumber;
        ColumnMappings mappings;
    };
    // Copies the values at the moment of each signal, which makes a state that lasts only between
    // two notifications checkable afterwards. The lambda keeps a pointer to this object, so it
    // must stay where it was built as long as the controller notifies.
    explicit Snapshots(ColumnMappingsController &controller)
    {
        QObject::connect(&controller, &ChangeNotifier::changed, &controller, [this, &controller] {
            seen.append({controller.importedValues().size(), controller.isLoadingFromDB(),
                controller.source().number(), controller.columnMappings()});
        });
    }
    QList<Seen> seen;
};

} // namespace

TEST_F(ColumnMappingTest, AFreshControllerShowsTheTenMandatoryMappings)
{
    auto controller = makeController();
    EXPECT_EQ(describe(controller->columnMappings()), mandatory());
    EXPECT_FALSE(controller->activeColumnMapping().isNotEmpty());
    EXPECT_EQ(controller->activeField(), QString());
    EXPECT_TRUE(controller->sources().isEmpty());
    EXPECT_TRUE(controller->importedValues().isEmpty());
    EXPECT_FALSE(controller->hasMandatoryMapped());

    const QList<TransactionFields> optional = controller->availableFields();
    // Seven transaction fields are mandatory and therefore not on offer. The other three mandatory
    // fields belong to the item contents and take nothing away from this count. contentQuantity is
    // optional, although content is mandatory.
    EXPECT_EQ(optional.size(), qsizetype(enumCount<TransactionFields>) - 7);
    EXPECT_EQ(optional.first(), TransactionFields::senderLocation);
    EXPECT_FALSE(optional.contains(TransactionFields::id));
    EXPECT_TRUE(optional.contains(TransactionFields::contentQuantity));
}

// The paths lead to no workbook the test has written: listing sources takes only their stored
// rows, and a file matters once its source is chosen. Used sources are listed like pending ones.
TEST_F(ColumnMappingTest, StoredSourcesAreLoadedAtStart)
{
    storeSource(u"7"_s, u".xlsx"_s, u"/nowhere.xlsx"_s);
    storeSource(u"8"_s, u".xlsx"_s, u"/nowhere.xlsx"_s, MappingSourceStates::used);
    auto controller = makeController();
    QStringList numbers;
    for (const MappingSource &source : controller->sources())
        numbers << source.number() + u'/' + enumName(source.state());
    EXPECT_EQ(numbers, (QStringList {u"7/pending"_s, u"8/used"_s}));
}

// The controller reads the source list at its start, so a source stored later is missing from it
// until the choice of that source brings the list up to date.
TEST_F(ColumnMappingTest, TheSourceListFollowsSourcesStoredAfterStartAndTheCurrentSourcesName)
{
    storeSource(u"1"_s, u".xlsx"_s, mainWorkbook());
    auto controller = makeController();
    ASSERT_EQ(controller->sources().size(), 1);
    int notified = 0;
    QObject::connect(
        controller.get(), &ChangeNotifier::changed, controller.get(), [&notified] { ++notified; });

    // Stored by the file list after this controller read the store, then chosen.
    const MappingSource added = storeSource(u"2"_s, u".xlsx"_s, mainWorkbook(u"two.xlsx"_s));
    choose(*controller, added);
    auto listed = [&controller] {
        QStringList out;
        for (const MappingSource &source : controller->sources())
            out << source.number() + u'=' + source.name();
        return out;
    };
    // The refreshed list is waited for, since it comes from the store.
    EXPECT_TRUE(waitUntil([&] { return controller->sources().size() == 2; }));
    EXPECT_EQ(listed(), (QStringList {u"1=Source 1"_s, u"2=Source 2"_s}));
    EXPECT_GT(notified, 0);

    controller->sourceNameController().setText(u"Harbour"_s);
    controller->updateSource();
    // Checked without any wait: the new name has to be in the list as soon as updateSource()
    // returns, not after the store has confirmed it.
    EXPECT_EQ(listed(), (QStringList {u"1=Source 1"_s, u"2=Harbour"_s}));
}

struct MandatoryCase
{
    const char *name;
    const char *fieldName;
    EntityTypes entityType;
    bool mandatory;
};
// GoogleTest finds this overload through the type's namespace and prints the field name for a
// failing parameter instead of the struct's raw bytes. It has to stay in the same namespace as the
// struct.
void PrintTo(const MandatoryCase &c, std::ostream *os)
{
    *os << c.fieldName;
}

class MandatoryField : public ColumnMappingTest, public ::testing::WithParamInterface<MandatoryCase>
{
};

TEST_P(MandatoryField, FollowsTheListOfItsEntityType)
{
    auto controller = makeController();
    const MandatoryCase &c = GetParam();
    EXPECT_EQ(
        controller->isMandatoryField(QString::fromUtf8(c.fieldName), c.entityType), c.mandatory);
}

// The same name is asked under different entity types, because the name alone does not decide:
// balance is mandatory for item contents but not for a transaction, and id the other way round.
// The unknown names check that a name matching no field is not taken for a mandatory one.
INSTANTIATE_TEST_SUITE_P(Fields, MandatoryField,
    ::testing::Values(MandatoryCase {"id_of_transaction", "id", EntityTypes::transaction, true},
        MandatoryCase {"content_of_transaction", "content", EntityTypes::transaction, true},
        MandatoryCase {"balance_of_item_contents", "balance", EntityTypes::itemContents, true},
        MandatoryCase {"balance_of_transaction", "balance", EntityTypes::transaction, false},
        MandatoryCase {"id_of_item_contents", "id", EntityTypes::itemContents, false},
        MandatoryCase {"id_of_placeholder", "id", EntityTypes::placeholder, false},
        MandatoryCase {"note_of_transaction", "note", EntityTypes::transaction, false},
        MandatoryCase {"unknown_of_transaction", "noSuchField", EntityTypes::transaction, false},
        MandatoryCase {"unknown_of_item_contents",
            "noSuchField", EntityTypes::itemContents, false}),
    qor_test::CaseName());

TEST_F(ColumnMappingTest, ASourceWithTheCurrentNumberChangesNothing)
{
    auto controller = makeController();
    // A fresh controller already holds a placeholder, so the numbers are equal and no load may
    // start.
    controller->setSource(MappingSource::placeholder());
    EXPECT_FALSE(controller->isLoadingFromFile()) << "two placeholders: no load";

    const MappingSource source = storeSource(u"1"_s, u".xlsx"_s, mainWorkbook());
    choose(*controller, source);
    assign(*controller, u"id"_s, EntityTypes::transaction, u"Order"_s);
    const QStringList before = describe(controller->columnMappings());

    // The number alone identifies a source here. The passed one carries another name, but as the
    // number is the current one, the name is ignored along with the rest and the assignment made
    // above survives.
    controller->setSource(MappingSource::withChanges(source, u"Other name"_s));
    EXPECT_FALSE(controller->isLoadingFromFile());
    EXPECT_EQ(controller->sourceNameController().text(), u"Source 1"_s);
    EXPECT_EQ(controller->sourceName(), u"Source 1"_s);
    EXPECT_EQ(describe(controller->columnMappings()), before);
    EXPECT_EQ(controller->importedValues().size(), kHeaders.size());
}

// Follows one source over the border of completeness. Nine assigned fields out of ten write no
// state, the tenth writes "mapped", moving content from Goods to Extra writes nothing since the
// source stays complete, and clearing content writes "pending". The log thus holds one entry for
// each change of state, not one for each assignment.
TEST_F(ColumnMappingTest, AssigningEveryMandatoryFieldMapsThePendingSourceOnce)
{
    const MappingSource source = storeSource(u"1"_s, u".xlsx"_s, mainWorkbook());
    auto controller = makeController();
    choose(*controller, source);
    EXPECT_EQ(headerTexts(controller->importedValues()), kHeaders);
    EXPECT_EQ(controller->loadError(), QString());
    EXPECT_EQ(sourceWrites(), QStringList()) << "pending and incomplete: not written";

    // Leaves out "Bal", the last of the ten, so that the next assignment is the one that completes
    // the source.
    assignMandatory(*controller, kAllMandatoryHeaders.mid(0, 9));
    EXPECT_EQ(controller->source().state(), MappingSourceStates::pending);
    EXPECT_FALSE(controller->hasMandatoryMapped());
    EXPECT_EQ(sourceWrites(), QStringList());

    assign(*controller, u"balance"_s, EntityTypes::itemContents, u"Bal"_s);
    EXPECT_EQ(describe(controller->columnMappings()), mandatory(kAllMandatoryHeaders));
    EXPECT_EQ(describe(controller->activeColumnMapping()),
        u"balance:itemContents => Bal (enumValue) @10"_s);
    EXPECT_TRUE(controller->hasMandatoryMapped());
    EXPECT_TRUE(controller->hasAllSelectedMapped());
    EXPECT_EQ(controller->source().state(), MappingSourceStates::mapped);
    EXPECT_EQ(storedSource(source).state(), MappingSourceStates::mapped);
    EXPECT_EQ(sourceWrites(), QStringList {u"mapped"_s});
    EXPECT_EQ(storedAssignments(u"1"_s).size(), 10);
    EXPECT_TRUE(storedAssignments(u"1"_s).contains(u"itemContents:condition -> Cond"_s));
    // With the ten fields assigned, the only header left over is the column that no mandatory
    // field uses.
    EXPECT_EQ(headerTexts(controller->availableHeaderValues()), QStringList {u"Extra"_s});
    EXPECT_TRUE(controller->isMappedColumn(u"Goods"_s));
    EXPECT_FALSE(controller->isMappedColumn(u"Extra"_s));

    // Moving a field of a complete source to another column writes nothing more.
    assign(*controller, u"content"_s, EntityTypes::transaction, u"Extra"_s);
    EXPECT_EQ(describe(controller->activeColumnMapping()),
        u"content:transaction => Extra (entityId) @0"_s);
    EXPECT_EQ(sourceWrites(), QStringList {u"mapped"_s});

    assign(*controller, u"content"_s, EntityTypes::transaction, u"Extra"_s); // un-assigns
    EXPECT_FALSE(controller->hasMandatoryMapped());
    EXPECT_EQ(controller->source().state(), MappingSourceStates::pending);
    EXPECT_EQ(storedSource(source).state(), MappingSourceStates::pending);
    // Two assignments of content came after the first entry, and only the second, which cleared
    // the field, added one.
    EXPECT_EQ(sourceWrites(), (QStringList {u"mapped"_s, u"pending"_s}));
}

struct UnassignCase
{
    const char *name;
    MappingSourceStates state;
    bool fileHasHeader;
};
void PrintTo(const UnassignCase &c, std::ostream *os)
{
    *os << c.name;
}

class Unassigning : public ColumnMappingTest, public ::testing::WithParamInterface<UnassignCase>
{
};

// Covers the un-assignment of a stored field where its column is known, where the file lacks the
// header, and where the file was not read at all. In each case the mapping has to end the same
// way, on screen, in the store and in a new controller.
TEST_P(Unassigning, TheOwnHeaderClearsTheMappingAndItsStoredColumn)
{
    const UnassignCase &c = GetParam();
    const QString header = c.fileHasHeader ? u"From"_s : u"Gone"_s;
    const MappingSource source = storeSource(u"1"_s, u".xlsx"_s, mainWorkbook(), c.state);
    storeAssignment(u"1"_s, u"sender"_s, EntityTypes::transaction, header);
    auto controller = makeController();
    choose(*controller, source);
    // "From" is column 2 of the main workbook, but that is known only when the header row was read
    // and holds the text. For a used source the file is not read, and "Gone" is in no sheet; both
    // leave the restored mapping at column 0 with its header kept.
    const int restoredColumn = c.fileHasHeader && c.state != MappingSourceStates::used ? 2 : 0;
    EXPECT_EQ(describe(controller->getMapping(u"sender"_s, EntityTypes::transaction)),
        u"sender:transaction => "_s + header + u" (entityId) @"_s
            + QString::number(restoredColumn));

    // Passing the field's own header has to clear it even if the file has no such column. Looking
    // the header up first would throw for "Gone", as it does for any other text no column carries.
    assign(*controller, u"sender"_s, EntityTypes::transaction, header);

    const QString cleared = u"sender:transaction =>  (notSet) @-1"_s;
    EXPECT_EQ(describe(controller->getMapping(u"sender"_s, EntityTypes::transaction)), cleared);
    EXPECT_EQ(describe(controller->activeColumnMapping()), cleared);
    // The row stays, with an empty column name. That keeps the user's decision for the next load,
    // which then restores the field as cleared, column -1 included.
    EXPECT_EQ(storedAssignments(u"1"_s), QStringList {u"transaction:sender -> "_s});

    // Stored un-assigned, it comes back not set.
    auto again = makeController();
    choose(*again, source);
    EXPECT_EQ(describe(again->getMapping(u"sender"_s, EntityTypes::transaction)), cleared);
    EXPECT_FALSE(again->isMappedColumn(header));
}

INSTANTIATE_TEST_SUITE_P(Sources, Unassigning,
    ::testing::Values(UnassignCase {"HeaderInTheFile", MappingSourceStates::pending, true},
        UnassignCase {"HeaderNotInTheFile", MappingSourceStates::pending, false},
        UnassignCase {"UsedSourceFileNotRead", MappingSourceStates::used, true}),
    [](const auto &info) { return std::string(info.param.name); });

// A failed assignment must be complete in its failure: the mappings, the active mapping and the
// stored rows stay as they were. "Nope" is in no sheet, and "order" differs from "Order" by one
// letter's case.
TEST_F(ColumnMappingTest, AssigningATextNoColumnCarriesFailsAndChangesNothing)
{
    const MappingSource source = storeSource(u"1"_s, u".xlsx"_s, mainWorkbook());
    auto controller = makeController();
    choose(*controller, source);
    assign(*controller, u"id"_s, EntityTypes::transaction, u"Order"_s);
    const QStringList before = describe(controller->columnMappings());
    const QStringList storedBefore = storedAssignments(u"1"_s);

    controller->setActiveMapping(controller->getMapping(u"sender"_s, EntityTypes::transaction));
    EXPECT_THROW(await(controller->toggleActiveMapping(u"Nope"_s)), NumberFormatError);
    controller->setActiveMapping(controller->getMapping(u"id"_s, EntityTypes::transaction));
    EXPECT_THROW(await(controller->toggleActiveMapping(u"order"_s)), NumberFormatError)
        << "header texts match exactly";

    EXPECT_EQ(describe(controller->columnMappings()), before);
    EXPECT_EQ(
        describe(controller->activeColumnMapping()), u"id:transaction => Order (groupBy) @1"_s);
    // Gives a write that was started despite the failure time to reach the table; without this the
    // comparison below could pass too early.
    drainStore();
    EXPECT_EQ(storedAssignments(u"1"_s), storedBefore);

    // With no mapping active nothing is stored for an empty field.
    controller->setActiveMapping(ColumnMapping::placeholder());
    await(controller->toggleActiveMapping(u"From"_s));
    EXPECT_EQ(describe(controller->columnMappings()), before);
    EXPECT_EQ(storedAssignments(u"1"_s), storedBefore);
}

TEST_F(ColumnMappingTest, OptionalFieldsAreAddedAndRemovedWithTheirStoredColumn)
{
    const MappingSource source = storeSource(u"1"_s, u".xlsx"_s, mainWorkbook());
    auto controller = makeController();
    choose(*controller, source);
    int notifications = 0;
    QObject::connect(controller.get(), &ChangeNotifier::changed, controller.get(),
        [&notifications] { ++notifications; });

    // id is mandatory, so asking to toggle it as an optional field is ignored, without even a
    // notification.
    controller->toggleOptionalMapping(u"id"_s, EntityTypes::transaction);
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(describe(controller->columnMappings()), mandatory());

    controller->toggleSelector();
    EXPECT_TRUE(controller->isSelecting());
    // Choosing a field does three things at once: it closes the selector, appends an unassigned
    // mapping behind the mandatory ones and makes that mapping the active one, ready for the next
    // header.
    controller->toggleOptionalMapping(u"note"_s, EntityTypes::transaction);
    EXPECT_FALSE(controller->isSelecting());
    EXPECT_EQ(describe(controller->columnMappings().last()), u"note:transaction =>  (notSet) @0"_s);
    EXPECT_EQ(controller->activeField(), u"note"_s);
    EXPECT_TRUE(controller->hasMapping(u"note"_s));

    await(controller->toggleActiveMapping(u"Extra"_s));
    // "Extra" really is column 0, the same number an unassigned mapping shows. The header and the
    // mapping type are what tell the two apart, so the column alone does not prove an assignment.
    EXPECT_EQ(describe(controller->getMapping(u"note"_s, EntityTypes::transaction)),
        u"note:transaction => Extra (string) @0"_s);
    EXPECT_TRUE(storedAssignments(u"1"_s).contains(u"transaction:note -> Extra"_s));

    // Toggling the field again removes its mapping, and the active mapping falls back to the first
    // one, id.
    controller->toggleOptionalMapping(u"note"_s, EntityTypes::transaction);
    EXPECT_EQ(describe(controller->columnMappings()), mandatory());
    EXPECT_FALSE(controller->hasMapping(u"note"_s));
    EXPECT_EQ(describe(controller->activeColumnMapping()), mandatory().first());
    // toggleOptionalMapping returns nothing to await, so the removal of the stored row is polled
    // for. An optional field loses its row entirely, where a cleared mandatory field keeps one
    // with an empty column.
    EXPECT_TRUE(waitUntil([&] { return storedAssignments(u"1"_s).isEmpty(); }));
}

TEST_F(ColumnMappingTest, AnOptionalFieldCountsAsUnmappedFromItsFirstNotificationUntilAssigned)
{
    const MappingSource source = storeSource(u"1"_s, u".xlsx"_s, mainWorkbook());
    auto controller = makeController();
    choose(*controller, source);
    assignMandatory(*controller, kAllMandatoryHeaders);
    ASSERT_TRUE(controller->hasAllSelectedMapped());
    QList<bool> seen;
    QObject::connect(controller.get(), &ChangeNotifier::changed, controller.get(),
        [&] { seen.append(controller->hasAllSelectedMapped()); });

    controller->toggleOptionalMapping(u"note"_s, EntityTypes::transaction);
    // Adding the field notifies twice, and the first notification already has to count it as
    // unmapped. A view that rebuilds at that moment would otherwise show the selection as complete
    // for an instant.
    EXPECT_EQ(seen, QList<bool>({false, false}));
    EXPECT_TRUE(controller->hasMandatoryMapped());

    seen.clear();
    await(controller->toggleActiveMapping(u"Extra"_s));
    EXPECT_TRUE(controller->hasAllSelectedMapped());

    controller->toggleOptionalMapping(u"contentQuantity"_s, EntityTypes::transaction);
    EXPECT_FALSE(controller->hasAllSelectedMapped());
    seen.clear();
    controller->toggleOptionalMapping(u"contentQuantity"_s, EntityTypes::transaction);
    // Without any notification value(0) would give false, the default of bool, so this also checks
    // that the removal notified at all.
    EXPECT_EQ(seen.value(0), true) << "removing the unassigned field";
    EXPECT_TRUE(controller->hasAllSelectedMapped());
}

// The assignments are stored by header text, not by column number, so a second controller has to
// find the columns anew in whatever file the source now points to. The inner block ends the first
// controller before the second one starts.
TEST_F(ColumnMappingTest, ASecondControllerRestoresTheAssignmentsWithTheirColumns)
{
    const MappingSource source = storeSource(u"1"_s, u".xlsx"_s, mainWorkbook());
    {
        auto first = makeController();
        choose(*first, source);
        assignMandatory(*first, kAllMandatoryHeaders);
        first->toggleOptionalMapping(u"contentQuantity"_s, EntityTypes::transaction);
        await(first->toggleActiveMapping(u"Extra"_s));
        EXPECT_EQ(first->source().state(), MappingSourceStates::mapped);
    }
    // Another file of the same layout, its columns in another order.
    QStringList shuffled = kHeaders;
    // Eleven columns in reverse order move column i to 10 - i: "Order" goes from 1 to 9 and
    // "Extra" from 0 to 10. A column number carried over from the first file would therefore be
    // wrong for all fields but the one in the middle.
    std::reverse(shuffled.begin(), shuffled.end());
    const QString otherFile = writeWorkbook(u"second.xlsx"_s, {shuffled});
    // The id and the number stay the same while the path changes, so the assignments stored under
    // that number now apply to the new file.
    await(_sources->persist(MappingSource(source.id(), source.number(), source.name(),
        source.fileType(), otherFile, MappingSourceStates::mapped)));
    // Removes what the first controller and the line above have logged, so that the check further
    // down sees the second controller's writes alone.
    await(store().execute(u"DELETE FROM sourceWrites"_s));

    auto second = makeController();
    ASSERT_EQ(second->sources().size(), 1);
    // Taken from the controller's own list, which read the new path and state from the store; the
    // local `source` still has the path of the first file.
    choose(*second, second->sources().first());

    QStringList expected;
    for (const ColumnMapping &m : ColumnMappings(second->columnMappings()).mid(0, 10))
        expected << m.header() + u'@' + QString::number(m.columnIndex());
    QStringList wanted;
    for (const QString &header : kAllMandatoryHeaders)
        wanted << header + u'@' + QString::number(shuffled.indexOf(header));
    EXPECT_EQ(expected, wanted);
    EXPECT_EQ(describe(second->columnMappings().mid(0, 3)),
        (QStringList {u"id:transaction => Order (groupBy) @9"_s,
            u"sender:transaction => From (entityId) @8"_s,
            u"receiver:transaction => To (entityId) @7"_s}));
    // The optional field is appended with its stored entity type, so its type is its own.
    EXPECT_EQ(second->columnMappings().size(), 11);
    EXPECT_EQ(describe(second->columnMappings().last()),
        u"contentQuantity:transaction => Extra (entityValue) @10"_s);
    EXPECT_TRUE(second->hasAllSelectedMapped());
    EXPECT_EQ(second->source().state(), MappingSourceStates::mapped);
    EXPECT_EQ(sourceWrites(), QStringList()) << "mapped and complete: not written";

    // A later assignment of that field keeps computing its field's type.
    assign(*second, u"contentQuantity"_s, EntityTypes::transaction, u"Extra"_s);
    // "Extra" is the field's present header, so the assignment above cleared it, and this one
    // starts from a cleared mapping. "Qty" already serves initialQuantity, which does not hinder a
    // second field. Its column is 10 - 8 = 2 in the reversed file.
    assign(*second, u"contentQuantity"_s, EntityTypes::transaction, u"Qty"_s);
    EXPECT_EQ(describe(second->activeColumnMapping()),
        u"contentQuantity:transaction => Qty (entityValue) @2"_s);
}

// The stored row matches none of the ten mandatory mappings, so it is appended as a mapping of its
// own. It has to keep the item contents type from its row, since the type of a mapping is worked
// out from field name and entity type together.
TEST_F(ColumnMappingTest, AStoredFieldWithoutMappingKeepsItsItemContentsType)
{
    const MappingSource source = storeSource(u"1"_s, u".xlsx"_s, mainWorkbook());
    storeAssignment(u"1"_s, u"compound"_s, EntityTypes::itemContents, u"Extra"_s);
    auto controller = makeController();
    choose(*controller, source);
    EXPECT_EQ(describe(controller->columnMappings().last()),
        u"compound:itemContents => Extra (string) @0"_s);
    EXPECT_FALSE(controller->hasMapping(u"compound"_s)) << "only transaction fields count";
}

// The stored fields are the leading ones of the mandatory list, so 9 leaves out balance alone.
struct UsedCase
{
    const char *name;
    qsizetype storedFields;
    MappingSourceStates becomes;
};
void PrintTo(const UsedCase &c, std::ostream *os)
{
    *os << c.name;
}

class UsedSource : public ColumnMappingTest, public ::testing::WithParamInterface<UsedCase>
{
};

// A used source takes its fields from the store and then gets a new state from how complete they
// are: ten stored fields make it mapped, nine make it pending.
TEST_P(UsedSource, IsRestoredFromTheStoreWithoutReadingItsFile)
{
    const UsedCase &c = GetParam();
    const MappingSource source
        = storeSource(u"1"_s, u".xlsx"_s, mainWorkbook(), MappingSourceStates::used);
    storeMandatory(u"1"_s, kAllMandatoryHeaders.mid(0, c.storedFields));
    auto controller = makeController();
    choose(*controller, source);
    EXPECT_TRUE(waitUntil([&] { return controller->source().state() == c.becomes; }));

    // The workbook exists and is readable, so an empty header list shows that it was not opened,
    // not that reading it failed.
    EXPECT_TRUE(controller->importedValues().isEmpty());
    EXPECT_EQ(controller->loadError(), QString());
    QStringList columns;
    for (const ColumnMapping &m : controller->columnMappings())
        columns << m.header() + u'@' + QString::number(m.columnIndex());
    QStringList wanted;
    // With no header row there are no real columns, hence column 0 throughout. In the case of nine
    // fields value(9) gives an empty text, and the expected entry for balance is just "@0".
    for (qsizetype i = 0; i < 10; ++i)
        wanted << kAllMandatoryHeaders.mid(0, c.storedFields).value(i) + u"@0"_s;
    EXPECT_EQ(columns, wanted);
    drainStore();
    EXPECT_EQ(sourceWrites(), QStringList {enumName(c.becomes)}) << "written once";
    EXPECT_EQ(storedSource(source).state(), c.becomes);
}

INSTANTIATE_TEST_SUITE_P(Stored, UsedSource,
    ::testing::Values(UsedCase {"Complete", 10, MappingSourceStates::mapped},
        UsedCase {"Incomplete", 9, MappingSourceStates::pending}),
    [](const auto &info) { return std::string(info.param.name); });

struct FileTypeCase
{
    const char *name;
    const char *fileType;
    bool read;
};
void PrintTo(const FileTypeCase &c, std::ostream *os)
{
    *os << c.name;
}

class FileType : public ColumnMappingTest, public ::testing::WithParamInterface<FileTypeCase>
{
};

// The type text decides, not the content: the same workbook is read under ".xlsx" and ".json" and
// left alone under ".csv". The comparison respects letter case, so ".XLSX" is not read either. A
// file left alone is no error, and its stored assignment is shown at column 0.
TEST_P(FileType, DecidesWhetherTheHeaderRowIsRead)
{
    const FileTypeCase &c = GetParam();
    // Always a real workbook, whatever the type says.
    const MappingSource source = storeSource(u"1"_s, QString::fromUtf8(c.fileType), mainWorkbook());
    storeAssignment(u"1"_s, u"sender"_s, EntityTypes::transaction, u"From"_s);
    auto controller = makeController();
    choose(*controller, source);

    EXPECT_EQ(headerTexts(controller->importedValues()), c.read ? kHeaders : QStringList());
    EXPECT_EQ(describe(controller->getMapping(u"sender"_s, EntityTypes::transaction)),
        c.read ? u"sender:transaction => From (entityId) @2"_s
               : u"sender:transaction => From (entityId) @0"_s);
    EXPECT_EQ(controller->loadError(), QString());
    EXPECT_EQ(c.read, !controller->availableHeaderValues().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Types, FileType,
    ::testing::Values(FileTypeCase {"Xlsx", ".xlsx", true}, FileTypeCase {"Json", ".json", true},
        FileTypeCase {"UpperCaseXlsx", ".XLSX", false}, FileTypeCase {"Csv", ".csv", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ColumnMappingTest, AHeaderRepeatedInTwoSheetsTakesTheFirstColumn)
{
    // "Order" is column 1 of the first sheet and column 0 of the second.
    const QString path = writeWorkbook(
        u"two.xlsx"_s, {{u"Extra"_s, u"Order"_s}, {u"Order"_s, u"From"_s, u"To"_s}});
    const MappingSource source = storeSource(u"1"_s, u".xlsx"_s, path);
    storeAssignment(u"1"_s, u"id"_s, EntityTypes::transaction, u"Order"_s);
    auto controller = makeController();
    choose(*controller, source);

    // The headers of all sheets form one list, sheet after sheet, and a repeated text stays in it
    // twice.
    EXPECT_EQ(headerTexts(controller->importedValues()),
        (QStringList {u"Extra"_s, u"Order"_s, u"Order"_s, u"From"_s, u"To"_s}));
    EXPECT_EQ(describe(controller->getMapping(u"id"_s, EntityTypes::transaction)),
        u"id:transaction => Order (groupBy) @1"_s);

    assign(*controller, u"receiver"_s, EntityTypes::transaction, u"Order"_s);
    EXPECT_EQ(describe(controller->activeColumnMapping()),
        u"receiver:transaction => Order (entityId) @1"_s);
    // The column counts within the header's own sheet: "To" is the fifth entry of the joined list
    // but column 2 of the second sheet.
    assign(*controller, u"sender"_s, EntityTypes::transaction, u"To"_s);
    EXPECT_EQ(
        describe(controller->activeColumnMapping()), u"sender:transaction => To (entityId) @2"_s);
    // Mapped headers are left out by their text, so the one assignment of "Order" removes both of
    // its entries.
    EXPECT_EQ(
        headerTexts(controller->availableHeaderValues()), (QStringList {u"Extra"_s, u"From"_s}));
}

TEST_F(ColumnMappingTest, EachHeaderNamesItsSheetWhereTheSheetsHeaderRowsDiffer)
{
    auto controller = makeController();
    choose(*controller,
        storeSource(u"1"_s, u".xlsx"_s,
            writeWorkbook(u"drivers.xlsx"_s, {{u"Order"_s, u"Day"_s}, {u"Name"_s, u"Plate"_s}})));
    QStringList sheets;
    for (const ImportedValue &header : controller->importedValues())
        sheets << controller->sheetNameOf(header);
    EXPECT_EQ(sheets, (QStringList {u"Sheet1"_s, u"Sheet1"_s, u"Sheet2"_s, u"Sheet2"_s}));

    // Sheets of one layout (one per month) need no names.
    choose(*controller,
        storeSource(u"2"_s, u".xlsx"_s,
            writeWorkbook(u"months.xlsx"_s, {{u"Order"_s, u"Day"_s}, {u"Order"_s, u"Day"_s}})));
    // Stops the test when no headers were read; the loop below would otherwise pass without
    // checking anything.
    ASSERT_EQ(controller->importedValues().size(), 4);
    for (const ImportedValue &header : controller->importedValues())
        EXPECT_EQ(controller->sheetNameOf(header), QString());
}

TEST_F(ColumnMappingTest, AWorkbookWhoseLaterRowsCannotBeReadOffersNoHeaders)
{
    // A readable header row above a second row whose XML is broken.
    const QString path = writeWorkbook(u"broken.xlsx"_s, {{u"Order"_s, u"Day"_s}});
    // The first row is well formed; the second is closed by "rowx", which breaks the XML only
    // after the header has been passed. A reader that stops at the header row would not notice.
    static const char broken[]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas."
          "openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\"><c r=\"A1\" "
          "t=\"inlineStr\"><is><t>Order</t></is></c></row><row r=\"2\"><c r=\"A2\" "
          "t=\"inlineStr\"><is><t>A-1</t></is></c></rowx></sheetData></worksheet>";
    int error = 0;
    zip_t *zip = zip_open(path.toUtf8().constData(), 0, &error);
    ASSERT_NE(zip, nullptr);
    // The size leaves out the terminating zero of the literal, which is not part of the XML. The
    // last argument 0 tells libzip not to free the buffer, which has to stay valid until
    // zip_close() writes it; being static, it does.
    zip_source_t *part = zip_source_buffer(zip, broken, sizeof(broken) - 1, 0);
    ASSERT_EQ(
        zip_file_replace(zip, zip_name_locate(zip, "xl/worksheets/sheet1.xml", 0), part, 0), 0);
    // libzip writes the replaced part when the archive is closed, so this has to happen before the
    // controller opens the file.
    ASSERT_EQ(zip_close(zip), 0);

    auto controller = makeController();
    choose(*controller, storeSource(u"1"_s, u".xlsx"_s, path));
    // The readable first row must not be offered: the whole read counts as failed, with its reason
    // in loadError().
    EXPECT_TRUE(controller->importedValues().isEmpty());
    EXPECT_TRUE(controller->loadError().startsWith(u"The file could not be read: "_s))
        << controller->loadError().toStdString();
    EXPECT_FALSE(controller->hasMandatoryMapped());
}

struct FailedReadCase
{
    const char *name;
    bool fileExists;
};
void PrintTo(const FailedReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class FailedRead : public ColumnMappingTest, public ::testing::WithParamInterface<FailedReadCase>
{
};

TEST_P(FailedRead, EndsLoadingWithTheReasonAndKeepsTheStoredAssignments)
{
    QString path = tempPath(u"broken.xlsx"_s);
    // In the other case nothing is written and the path stays without a file. The block also ends
    // the QFile, which closes it and so puts the text on disk before the controller reads it.
    if (GetParam().fileExists) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a workbook");
    }
    const MappingSource broken = storeSource(u"1"_s, u".xlsx"_s, path);
    storeAssignment(u"1"_s, u"sender"_s, EntityTypes::transaction, u"From"_s);
    auto controller = makeController();
    choose(*controller, broken);

    EXPECT_FALSE(controller->isLoadingFromFile());
    EXPECT_TRUE(controller->loadError().startsWith(u"The file could not be read: "_s))
        << controller->loadError().toStdString();
    // The fixed beginning has 28 characters, so more than 30 means that a reason of at least three
    // follows it.
    EXPECT_GT(controller->loadError().size(), qsizetype(30)) << "with the reason";
    EXPECT_TRUE(controller->importedValues().isEmpty());
    // The failed read leaves the stored assignment in place, with its header but without a real
    // column.
    EXPECT_EQ(describe(controller->getMapping(u"sender"_s, EntityTypes::transaction)),
        u"sender:transaction => From (entityId) @0"_s);

    const MappingSource good = storeSource(u"2"_s, u".xlsx"_s, mainWorkbook());
    // A good load of another source has to clear the error of the previous one.
    choose(*controller, good);
    EXPECT_EQ(controller->loadError(), QString());
    EXPECT_EQ(controller->importedValues().size(), kHeaders.size());
}

INSTANTIATE_TEST_SUITE_P(Files, FailedRead,
    ::testing::Values(FailedReadCase {"Undecodable", true}, FailedReadCase {"Missing", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ColumnMappingTest, RestoresOverlappingTheHeaderReadKeepTheRealColumns)
{
    const MappingSource source = storeSource(u"1"_s, u".xlsx"_s, mainWorkbook());
    {
        auto first = makeController();
        choose(*first, source);
        assignMandatory(*first, kAllMandatoryHeaders);
    }
    auto controller = makeController();
    // Connected after the start load has ended, so the recorded notifications all stem from the
    // choice of the source below.
    Snapshots snapshots(*controller);
    {
        // The restores started before the header row arrives wait in the store behind it.
        StoreGate gate(store());
        controller->setSource(source);
        // The header row comes from the file and does not pass through the held worker, so it
        // arrives while the restores still wait. The file load itself is not over yet, as the
        // check of both flags shows.
        ASSERT_TRUE(waitUntil([&] { return !controller->importedValues().isEmpty(); }));
        EXPECT_TRUE(controller->isLoadingFromDB());
        EXPECT_TRUE(controller->isLoadingFromFile());
    }
    settle(*controller);

    EXPECT_EQ(describe(controller->columnMappings()), mandatory(kAllMandatoryHeaders));
    EXPECT_EQ(controller->source().state(), MappingSourceStates::mapped);
    for (const Snapshots::Seen &seen : std::as_const(snapshots.seen)) {
        // Before the header row is there, restored fields may stand at column 0, so these
        // snapshots say nothing about the columns.
        if (seen.importedValues == 0)
            continue;
        for (const ColumnMapping &m : seen.mappings) {
            if (m.isAssigned()) {
                // Once headers are known, no notification may show an assigned field at a wrong
                // column. A restore begun before the headers arrived would do so if it applied its
                // result late, with column 0 for "Order" instead of 1.
                EXPECT_EQ(m.columnIndex(), kHeaders.indexOf(m.header()))
                    << describe(m).toStdString();
            }
        }
    }
    // Only the newest restore ends the store's loading state.
    ASSERT_FALSE(snapshots.seen.isEmpty());
    // Counts the notifications that show the store as no longer loading. An overtaken restore that
    // lowered the flag would add to them while a newer one was still running.
    qsizetype ended = 0;
    for (const Snapshots::Seen &seen : std::as_const(snapshots.seen))
        ended += seen.isLoadingFromDB ? 0 : 1;
    EXPECT_EQ(ended, 2) << "the restore's own notification and the load's last one";
}

// The first source has all ten fields stored and the second only one, so anything the first
// restore applied after the change would stand out.
TEST_F(ColumnMappingTest, ARestoreOfAPreviousSourceAppliesNothing)
{
    const MappingSource first = storeSource(u"1"_s, u".xlsx"_s, mainWorkbook());
    storeMandatory(u"1"_s, kAllMandatoryHeaders);
    const MappingSource second
        = storeSource(u"2"_s, u".xlsx"_s, writeWorkbook(u"second.xlsx"_s, {{u"To"_s, u"From"_s}}));
    storeAssignment(u"2"_s, u"sender"_s, EntityTypes::transaction, u"From"_s);

    auto controller = makeController();
    Snapshots snapshots(*controller);
    {
        StoreGate gate(store());
        // Both choices are made while the store is held, so the first source's restore cannot
        // finish before the second source has become the current one.
        controller->setSource(first);
        controller->setSource(second);
        ASSERT_TRUE(waitUntil([&] { return !controller->importedValues().isEmpty(); }));
    }
    settle(*controller);

    EXPECT_EQ(controller->source().number(), u"2"_s);
    EXPECT_EQ(headerTexts(controller->importedValues()), (QStringList {u"To"_s, u"From"_s}));
    QStringList wanted = mandatory();
    // "From" is column 1 in the second file but column 2 in the first, which also tells whose
    // header row the column came from.
    wanted[1] = u"sender:transaction => From (entityId) @1"_s;
    EXPECT_EQ(describe(controller->columnMappings()), wanted);
    // "From" occurs in both sources and is therefore allowed in each snapshot; the first source
    // would betray itself by one of its other nine headers.
    for (const Snapshots::Seen &seen : std::as_const(snapshots.seen)) {
        for (const ColumnMapping &m : seen.mappings)
            EXPECT_TRUE(m.header().isEmpty() || m.header() == u"From"_s)
                << "the first source's " << describe(m).toStdString();
    }
    EXPECT_EQ(controller->source().state(), MappingSourceStates::pending);
}

TEST_F(ColumnMappingTest, RenamingKeepsTheState)
{
    const MappingSource source = storeSource(u"1"_s, u".xlsx"_s, mainWorkbook());
    storeMandatory(u"1"_s, kAllMandatoryHeaders);
    auto controller = makeController();
    choose(*controller, source);
    // The source is stored as pending, and its ten stored assignments turn it into mapped on
    // loading. The renaming below thus starts from a state that differs from the local `source`.
    EXPECT_TRUE(
        waitUntil([&] { return controller->source().state() == MappingSourceStates::mapped; }));
    const QStringList before = describe(controller->columnMappings());

    controller->toggleEditing();
    EXPECT_TRUE(controller->isEditing());
    controller->sourceNameController().setText(u"Harbour deliveries"_s);
    // Takes the name from the text controller and ends the editing. The new source has to be built
    // from the controller's current one: starting from the source as it was chosen would set the
    // state back to pending.
    controller->updateSource();

    EXPECT_FALSE(controller->isEditing());
    EXPECT_EQ(controller->sourceName(), u"Harbour deliveries"_s);
    EXPECT_EQ(controller->source().state(), MappingSourceStates::mapped);
    EXPECT_EQ(controller->source().id(), source.id());
    EXPECT_EQ(describe(controller->columnMappings()), before);
    // updateSource() is not awaited, so the stored name is polled for; the state is read after it,
    // once the renamed row is known to be there.
    EXPECT_TRUE(waitUntil([&] { return storedSource(source).name() == u"Harbour deliveries"_s; }));
    EXPECT_EQ(storedSource(source).state(), MappingSourceStates::mapped);
}
