// The ingested-data screens over a real workbook, a real database file and a real navigator.
#include "../../../import/test/fields_fixture.h"

#include <reader/views/ingested_data_details_view.h>
#include <reader/views/ingested_data_list_view.h>
#include <reader/views/ingestor_progress_element.h>

#include <import/entity_fields_values_mapper.h>
#include <import/fields_controller.h>
#include <import/imported_cells.h>
#include <import/mapped_values_controller.h>

#include <value_mappers/editor_data_builder.h>
#include <value_mappers/value_mapper_editor.h>
#include <value_mappers/value_mapper_element.h>
#include <value_mappers/value_mapper_selector.h>

#include <qor_buttons/action_button.h>
#include <qor_buttons/action_buttons_column.h>
#include <qor_editors/detail/entity_editor.h>
#include <qor_entities/relation.h>
#include <qor_inputs/searchable_dropdown.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces_test/stub_models.h>
#include <sqlite_access/sqlite_database.h>
#include <sqlite_access_test/failing_writes.h>
#include <view_framework/lazy_column.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/wait_until.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using fields_test::Rows;

// Waits for file reads and store work, with a limit wide enough for a slow machine. The result
// tells whether the condition was met, so a test that depends on it asserts on it.
bool waitLong(const std::function<bool()> &done, std::chrono::milliseconds limit = 20s)
{
    return testing_support::waitUntil(done, limit);
}

// The titles of the workbook's columns by index: rows() puts them above the data and mapping()
// takes a column's header from here, so column 2 is "Status" and column 3 "Note", whichever field
// is mapped to it.
const QStringList header = {u"Order"_s, u"Date"_s, u"Status"_s, u"Note"_s, u"Qty"_s};

// A page the test fills; it stands in for whatever route the navigator shows.
class HostPage : public QWidget
{
public:
    // The layout makes the content a child of the page, which owns it from then on; hence the
    // release.
    explicit HostPage(std::unique_ptr<QWidget> content = {})
    {
        auto *column = new QVBoxLayout(this);
        if (content)
            column->addWidget(content.release());
    }
};

// Views placed in the window find the fields controller by looking up the tree. No column-mappings
// controller is published there, so a row takes its column from the fields controller, and the
// list screen keeps the overview as its body instead of making the transactions viewer. A test
// fills _mappings before it reads a source.
class IngestedViews : public fields_test::FieldsFixture
{
protected:
    void SetUp() override
    {
        FieldsFixture::SetUp();
        makeFields();
        // Published before any page is placed, as the views look for the controller at that
        // moment.
        Scope::of(&_window)->publish<FieldsController>(_fields.get());
        // showNavigator adds the navigator to this layout; without it window.layout() would be
        // null.
        new QVBoxLayout(&_window);
        _window.resize(800, 600);
    }
    void TearDown() override
    {
        // The pages refer to the controllers, so they go before the base fixture is torn down. A
        // test that deleted the navigator itself has set the pointer to null, which makes this a
        // no-op.
        delete _navigator;
        FieldsFixture::TearDown();
    }

    // mapping("status", 2) gives a transaction field on column 2 with the header "Status". The
    // mapping type follows from the field and its entity type, so a test that needs another type
    // builds its ColumnMapping by hand.
    static ColumnMapping mapping(
        const QString &field, int column, EntityTypes entityType = EntityTypes::transaction)
    {
        return ColumnMapping(
            field, mappingTypeOf(field, entityType), entityType, column, header.value(column));
    }

    // The navigator over the window, with "/ingested_data" at the bottom showing `first`.
    void showNavigator(std::function<std::unique_ptr<QWidget>()> first = {})
    {
        // `first` is called when the route is built, not here, so a test can catch a pointer to
        // the widget it makes there.
        RouteTable routes;
        routes.routes[u"/ingested_data"_s] = [first](const QVariant &) {
            return std::make_unique<HostPage>(first ? first() : nullptr);
        };
        // An empty page is enough: the tests recognize the column mapping by its route name.
        routes.routes[u"/settings"_s]
            = [](const QVariant &) { return std::make_unique<HostPage>(); };
        _navigator = new Navigator(std::move(routes), &_window);
        _window.layout()->addWidget(_navigator);
        _navigator->pushNamed(u"/ingested_data"_s);
        _window.show();
        // A turn of the event loop lets the placed views do the work they have posted.
        QApplication::processEvents();
    }

    // The number is part of the file name and is handed on with the path, so a second call with
    // "8" brings in another file beside the first. "7" is also the number under which the store
    // tests look up their saved choices.
    void readSource(const Rows &rows, const QString &number = u"7"_s)
    {
        const QString path = _folder.filePath(u"source-"_s + number + u".xlsx"_s);
        workbooks_test::writeSheets(path, {rows});
        readSourceAt(path, number);
    }

    // Asks for the controller of a transaction field and waits for its import to end. The wait is
    // an EXPECT, so after a timeout the controller is still returned and the test goes on with a
    // failure noted.
    MappedValuesController *loaded(const QString &field)
    {
        MappedValuesController *values
            = _fields->getValuesController(field, EntityTypes::transaction);
        EXPECT_TRUE(waitLong([values] { return !values->isImportingValues(); }));
        return values;
    }

    // An ignored value counts as settled, so this turns a field full of unknown texts into a valid
    // one without choosing anything for them.
    static void ignoreAll(MappedValuesController *values)
    {
        for (const ValueMapping &mapping : values->valueMappings())
            values->ignoreValue(mapping);
    }

    // Needs a page whose field is valid, as the column has no button before that. A failed ASSERT
    // here leaves this helper, not the test that called it.
    static void pressNext(IngestedDataDetailsView *page)
    {
        QorActionButtonsColumn *column = page->actionColumn();
        ASSERT_EQ(column->buttonCount(), 1);
        EXPECT_EQ(column->button(0)->label(), u"next"_s);
        column->button(0)->click();
        QApplication::processEvents();
    }

    static Rows rows(const Rows &data) { return fields_test::withHeader(header, data); }

    QWidget _window;
    Navigator *_navigator = nullptr;
};

// One tap on a row: the field, how it is mapped, and where the tap must lead.
struct TapCase
{
    const char *name;
    const char *field;
    MappingTypes mappingType;
    // The route name on top after the tap: "" for a details page, nullptr for no navigation.
    const char *pushed;
};

// Takes its cases from the list below the test; the window, store and navigator are made anew for
// each.
class ProgressRowTap : public IngestedViews, public ::testing::WithParamInterface<TapCase>
{
};

// The tap is judged by the navigator's page count and the name on top, and for a details page also
// by the controller it shows.
TEST_P(ProgressRowTap, LeadsToWhereTheFieldIsFixed)
{
    const TapCase &tap = GetParam();
    const QString field = QString::fromLatin1(tap.field);
    // Every case maps its field to column 2, "Status", so the titles differ just in the field name
    // and in what follows the row text.
    _mappings = {ColumnMapping(field, tap.mappingType, EntityTypes::transaction, 2, u"Status"_s)};
    readSource(rows({{u"A-1"_s, u"01-03-2024"_s, u"accepted"_s, u"n"_s, u"1"_s}}));

    // Filled while showNavigator builds the page. Being a QPointer, it turns null if the row is
    // destroyed, which the later checks would notice.
    QPointer<IngestorProgressElement> row;
    showNavigator([&row, field] {
        auto element = std::make_unique<IngestorProgressElement>(field, EntityTypes::transaction);
        row = element.get();
        return element;
    });
    ASSERT_TRUE(row);
    // The row makes its values controller when it is placed and loads it a little later; before
    // that the title has no counts to show.
    ASSERT_TRUE(waitLong([&row] {
        return row->valuesController() && !row->valuesController()->isImportingValues();
    }));
    // "accepted" is pre-filled as the status of that name: a suggestion where values are mapped;
    // read as a date it names no day.
    QString suggestion;
    // The other types add nothing to the title: one has no mapping type set and the rest neither
    // suggest a match nor read a date.
    if (tap.mappingType == MappingTypes::enumValue)
        suggestion = u": 1 of 1 value is a suggested match to confirm"_s;
    else if (tap.mappingType == MappingTypes::parsedDate)
        suggestion = u": 1 value is no date"_s;
    EXPECT_EQ(row->title(),
        u"\"Status\" values to \""_s + field + u"\" (column 2) on transaction rows"_s + suggestion);

    QTest::mouseClick(row, Qt::LeftButton);
    QApplication::processEvents();
    // The host page remains the sole page when the tap leads nowhere.
    if (!tap.pushed) {
        EXPECT_EQ(_navigator->pageCount(), 1);
        return;
    }
    ASSERT_EQ(_navigator->pageCount(), 2);
    EXPECT_EQ(_navigator->currentName(), QString::fromLatin1(tap.pushed));
    // A details page is pushed as a widget and not by a route, so its name is empty and its type
    // has to be checked instead.
    if (*tap.pushed == '\0') {
        auto *details = qobject_cast<IngestedDataDetailsView *>(_navigator->currentPage());
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->valuesController(), row->valuesController());
        EXPECT_EQ(details->title(), u"Mapping \"Status\" file values to \""_s + field + u"\""_s);
    }
}

// "status" appears twice on purpose: without a mapping type the tap leads to the settings, with
// one to the values. The last two types have no values to map by hand, so their rows do not react.
INSTANTIATE_TEST_SUITE_P(MappingTypes, ProgressRowTap,
    ::testing::Values(TapCase {"status_not_set", "status", MappingTypes::notSet, "/settings"},
        TapCase {"status_enum", "status", MappingTypes::enumValue, ""},
        TapCase {"id_group_by", "id", MappingTypes::groupBy, ""},
        TapCase {"date", "date", MappingTypes::parsedDate, ""},
        TapCase {"sender", "sender", MappingTypes::entityId, ""},
        TapCase {"note", "note", MappingTypes::string, nullptr},
        TapCase {"content_quantity", "contentQuantity", MappingTypes::entityValue, nullptr}),
    qor_test::CaseName());

// Column -1 with an empty header is a field without a column; its row must name the field and not
// mention any column.
TEST_F(IngestedViews, UnassignedFieldSaysItsValuesAreNotMapped)
{
    _mappings
        = {ColumnMapping(u"status"_s, MappingTypes::enumValue, EntityTypes::transaction, -1, {})};
    QPointer<IngestorProgressElement> row;
    showNavigator([&row] {
        auto element
            = std::make_unique<IngestorProgressElement>(u"status"_s, EntityTypes::transaction);
        row = element.get();
        return element;
    });
    // The source is read after the row is on screen, so the row meets the file through a
    // notification and not at its placement.
    readSource(rows({{u"A-1"_s, u"01-03-2024"_s, u"accepted"_s}}));
    ASSERT_TRUE(waitLong([&row] { return row->valuesController() != nullptr; }));
    EXPECT_EQ(row->title(), u"transaction: status values are not mapped!"_s);
}

// Walks through two invalid fields in a row: settling the first offers the way to the second, and
// settling the second ends the walk.
TEST_F(IngestedViews, NextStacksTheFirstInvalidFieldThenClosesEveryDetailsPage)
{
    _mappings = {mapping(u"status"_s, 2), mapping(u"type"_s, 3)};
    // None of these texts is a known status or type, so both fields start out invalid. "odd"
    // stands in both rows, whereas the status column has two different texts.
    readSource(rows({{u"A-1"_s, u"01-03-2024"_s, u"nonsense"_s, u"odd"_s},
        {u"A-2"_s, u"02-03-2024"_s, u"gibberish"_s, u"odd"_s}}));
    showNavigator();
    MappedValuesController *status = loaded(u"status"_s);
    MappedValuesController *type = loaded(u"type"_s);
    ASSERT_FALSE(status->isValid());
    ASSERT_FALSE(type->isValid());

    _navigator->push(std::make_unique<IngestedDataDetailsView>(_fields.get(), status));
    auto *first = qobject_cast<IngestedDataDetailsView *>(_navigator->currentPage());
    ASSERT_NE(first, nullptr);
    // The values come in the order in which the file has them.
    EXPECT_EQ(first->shownValues(), (QStringList {u"nonsense"_s, u"gibberish"_s}));
    EXPECT_EQ(first->findChildren<ValueMapperElement *>().size(), 2);
    // No way on while this field still has an open value.
    EXPECT_EQ(first->actionColumn()->buttonCount(), 0);

    ignoreAll(status);
    ASSERT_TRUE(status->isValid());
    pressNext(first);
    // The host page, the status page and the type page: "next" stacks the new page and keeps the
    // one before.
    ASSERT_EQ(_navigator->pageCount(), 3);
    auto *second = qobject_cast<IngestedDataDetailsView *>(_navigator->currentPage());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->valuesController(), type);

    ignoreAll(type);
    pressNext(second);
    // With no invalid field left, "next" removes both details pages at once and leaves the page
    // below them.
    EXPECT_EQ(_navigator->pageNames(), QStringList {u"/ingested_data"_s});
}

// These two kinds of column have no values to choose for, so their pages explain what the column
// does to the import.
TEST_F(IngestedViews, GroupByAndDateDetailsExplainTheColumn)
{
    _mappings = {mapping(u"id"_s, 0), mapping(u"date"_s, 1)};
    Rows data;
    // i % 8 gives the texts G-0 to G-7, so 120 rows fall into 8 groups, the numbers the
    // explanation must name.
    for (int i = 0; i < 120; ++i)
        data.push_back({u"G-"_s + QString::number(i % 8), u"31-12-2024"_s});
    // Texts that are no calendar date: never rolled over nor half read, and named.
    data[5][1] = u"2024-02-30"_s;
    // The day itself would be readable, but the trailing word makes the text as a whole no date.
    data[6][1] = u"08.05.2024 noon"_s;
    readSource(rows(data));
    showNavigator();

    // The pages are checked without a navigator: their explanation stands as soon as they are
    // constructed.
    IngestedDataDetailsView groups(_fields.get(), loaded(u"id"_s));
    EXPECT_EQ(groups.explanation(),
        (QStringList {u"you have selected Order as the main grouping variable"_s,
            u"120 rows from your file will result in 8 shipments"_s}));
    IngestedDataDetailsView dates(_fields.get(), loaded(u"date"_s));
    // The unreadable texts are quoted in file order, and the 118 good dates still settle the input
    // format.
    EXPECT_EQ(dates.explanation(),
        (QStringList {u"you have selected Date as a date variable"_s,
            u"the input format dd-MM-yyyy is parsed to the shipment's day"_s,
            u"2 values are no calendar date and could not be read: \"2024-02-30\", "
            u"\"08.05.2024 noon\""_s}));
}

// One text out of three names no day, and that is enough to keep the row from the tick.
TEST_F(IngestedViews, ADateRowWithValuesThatNameNoDayDoesNotLookDone)
{
    _mappings = {mapping(u"id"_s, 0), mapping(u"date"_s, 1)};
    // "16-05-2024" appears twice and "2024-02-30" once; February has no 30th day, so the count in
    // the title is 1.
    readSource(rows(
        {{u"A-1"_s, u"16-05-2024"_s}, {u"A-1"_s, u"2024-02-30"_s}, {u"B-2"_s, u"16-05-2024"_s}}));
    QPointer<IngestorProgressElement> row;
    showNavigator([&row] {
        auto element
            = std::make_unique<IngestorProgressElement>(u"date"_s, EntityTypes::transaction);
        row = element.get();
        return element;
    });
    ASSERT_TRUE(row);
    loaded(u"date"_s);
    ASSERT_TRUE(waitLong([&row] {
        return row->valuesController() && !row->valuesController()->isImportingValues();
    }));
    // The date check in the row leads to this state; the field's own validity is not what the test
    // looks at.
    EXPECT_EQ(row->progress(), IngestorProgressElement::Progress::invalid);
    EXPECT_TRUE(row->title().endsWith(u": 1 value is no date"_s)) << row->title().toStdString();
}

// Three situations for one controller: notifications without a change, a second row for the same
// field, and another file. The last is the one that may load the values again.
TEST_F(IngestedViews, RowReloadsOnlyWhenTheColumnOrTheFileChanges)
{
    _mappings = {mapping(u"status"_s, 2)};
    readSource(rows({{u"A-1"_s, u"01-03-2024"_s, u"nonsense"_s}}));
    QPointer<IngestorProgressElement> row;
    showNavigator([&row] {
        auto element
            = std::make_unique<IngestorProgressElement>(u"status"_s, EntityTypes::transaction);
        row = element.get();
        return element;
    });
    ASSERT_TRUE(waitLong([&row] {
        return row->valuesController() && !row->valuesController()->isImportingValues();
    }));
    MappedValuesController *values = row->valuesController();

    // A choice, then notifications that change nothing the values were loaded for: no reload
    // runs, so the choice stands while its store may still be under way.
    values->ignoreValue(values->getMappedValue(u"nonsense"_s));
    // The spy starts after the choice was made, so the notification of the choice itself is not
    // counted.
    QSignalSpy valuesChanged(values, &ChangeNotifier::changed);
    for (int i = 0; i < 3; ++i) {
        // The row watches this controller, so it refreshes and schedules its reload check; the
        // turn of the event loop then gives the check the chance to run.
        _fields->notifyListeners();
        QApplication::processEvents();
    }
    EXPECT_EQ(valuesChanged.count(), 0);
    // A reload could have replaced the choice by what the store holds, which may still be the
    // state before it.
    EXPECT_EQ(values->getMappedValue(u"nonsense"_s).state(), ValueMapStates::ignored);

    // A row built anew for the same field, as when its page is built again, finds the values
    // current and leaves them alone.
    QPointer<IngestorProgressElement> again;
    // The lambda is called on the spot, so the new row sits in a second page while the first one
    // stays alive below it.
    _navigator->push(std::make_unique<HostPage>([&again] {
        auto element
            = std::make_unique<IngestorProgressElement>(u"status"_s, EntityTypes::transaction);
        again = element.get();
        return element;
    }()));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(again);
    // Both rows get the same controller, since the fields controller hands out one per field.
    EXPECT_EQ(again->valuesController(), values);
    EXPECT_EQ(valuesChanged.count(), 0);
    EXPECT_FALSE(values->isImportingValues());

    // Another file read: the values follow it.
    readSource(rows({{u"A-1"_s, u"01-03-2024"_s, u"other"_s}}), u"8"_s);
    // A text the file does not hold comes back as a mapping without a raw value, so a filled raw
    // value shows that the second file has arrived.
    ASSERT_TRUE(waitLong([values] {
        return !values->isImportingValues()
            && !values->getMappedValue(u"other"_s).rawValue().isEmpty();
    }));
    EXPECT_GT(valuesChanged.count(), 0);
}

// A restart: the row is built while the file is read, and the store, busy, answers with the
// stored choices only after the read. The row is not ticked before they are bound.
TEST_F(IngestedViews, ARowBuiltWhileTheFileIsReadIsNotTickedBeforeItsStoredChoicesAreBound)
{
    _mappings = {mapping(u"status"_s, 2)};
    // The stores must be open before a second manager writes to the same database.
    ASSERT_TRUE(waitLong([this] { return _fields->storesAreReady(); }));
    {
        EntityValueMapsManager earlier;
        testing_support::await(earlier.initDataBase());
        // The choice of an earlier run: the text "done" of source "7" means the status
        // "completed". The number must match that of the source set below, or the choice would not
        // be found.
        testing_support::await(earlier.persist(EntityValueMap::createNew(u"completed"_s,
            EntityTypes::transaction, u"status"_s, u"done"_s, u"7"_s, ValueMapStates::selected)));
    }
    // Holds the store's worker: what the controllers ask of their tables waits.
    const SqliteDatabase database
        = testing_support::await(openDatabase(ADatabaseManager::databasePath(), 1));
    std::promise<void> gate;
    // The transaction blocks inside the worker until the gate opens. The task is kept so that the
    // test can wait for its end later on.
    std::optional<QCoro::Task<>> held(
        database.transaction([open = gate.get_future().share()](SqliteSession &) { open.wait(); }));

    const QString path = _folder.filePath(u"source-7.xlsx"_s);
    workbooks_test::writeSheets(path, {rows({{u"A-1"_s, u"01-03-2024"_s, u"done"_s}})});
    // The source is set here directly, so that the row can be built while the reading is under
    // way.
    _fields->setSource(MappingSource::createNew(u".xlsx"_s, u"Orders"_s, u"7"_s, path));
    QPointer<IngestorProgressElement> row;
    showNavigator([&row] {
        auto element
            = std::make_unique<IngestorProgressElement>(u"status"_s, EntityTypes::transaction);
        row = element.get();
        return element;
    });
    ASSERT_TRUE(row);
    // The file is read although the store is still held: this is the gap in which the row could be
    // ticked too early.
    ASSERT_TRUE(waitLong([this] { return !_fields->isLoadingFromFile(); }));
    // A few turns of the event loop let a premature change of the icon come to light.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(row->progress(), IngestorProgressElement::Progress::importing);

    // The gate opens before the task is awaited; the other way round the test would wait for a
    // transaction that cannot end.
    gate.set_value();
    testing_support::await(std::move(*held));
    ASSERT_TRUE(waitLong([&row] {
        return row->valuesController() && !row->valuesController()->isImportingValues();
    }));
    EXPECT_EQ(row->valuesController()->getMappedValue(u"done"_s).state(), ValueMapStates::selected);
    // The choice is bound as the user's own and not as a suggestion, so the row gets the tick and
    // not the question mark.
    EXPECT_EQ(row->progress(), IngestorProgressElement::Progress::valid);
}

// With 2,000 values a widget for each would be slow, so the page makes those near the view. The
// test follows which rows exist after opening, scrolling and a reload.
TEST_F(IngestedViews, DetailsPageMakesRowsOnlyNearTheViewAndAfreshWhenTheValuesChange)
{
    // Builds one header cell in row 0 and 2,000 values in rows 1 to 2,000 of column 0, told apart
    // by their prefix.
    const auto cellsOf = [](const QString &prefix) {
        ImportedValues cells {ImportedValue(u"From"_s, 0, 0, true)};
        for (int row = 0; row < 2'000; ++row)
            cells.append(ImportedValue(prefix + QString::number(row), 0, row + 1, false));
        return ImportedCells::build(cells);
    };
    const ColumnMapping column(
        u"sender"_s, MappingTypes::entityId, EntityTypes::transaction, 0, u"From"_s);
    ImportedCellsPointer cells = cellsOf(u"first "_s);
    // The controller is made from callbacks instead of a file. The second one refers to `cells`,
    // so assigning other cells and reloading is all it takes to exchange the values.
    auto values = std::make_unique<MappedValuesController>([column] { return column; },
        [&cells] { return cells; }, [] { return MappingSource::placeholder(); },
        [] { return false; }, nullptr);
    const auto reload = [&values] {
        values->reloadValues();
        return waitLong([&values] { return !values->isImportingValues(); });
    };
    ASSERT_TRUE(reload());
    showNavigator();
    _navigator->push(std::make_unique<IngestedDataDetailsView>(_fields.get(), values.get()));
    auto *page = qobject_cast<IngestedDataDetailsView *>(_navigator->currentPage());
    ASSERT_NE(page, nullptr);
    LazyColumn *rows = page->valuesColumn();
    QApplication::processEvents();
    // Every element on the page is the row of its own raw value, and there are only a few.
    const auto expectFewRowsOfTheirValues = [&] {
        const QList<ValueMapperElement *> elements = page->findChildren<ValueMapperElement *>();
        EXPECT_GT(elements.size(), 0);
        // The bound is loose, as the number of rows made depends on their height; it just has to
        // stay far below 2,000.
        EXPECT_LT(elements.size(), 200);
        // Equal counts show that no element is left over from rows the column has already dropped.
        EXPECT_EQ(elements.size(), qsizetype(rows->madeRows().size()));
        for (const int row : rows->madeRows()) {
            const auto *element = qobject_cast<ValueMapperElement *>(rows->rowWidget(row));
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->rawValue(), page->shownValues().at(row));
        }
    };
    EXPECT_EQ(rows->rowCount(), 2'000);
    EXPECT_NE(rows->rowWidget(0), nullptr);
    expectFewRowsOfTheirValues();

    // The last index of 2,000 rows.
    rows->ensureVisible(1'999);
    // The QPointer tells later whether this very widget was destroyed, which a new widget at the
    // same index could not.
    const QPointer<QWidget> lastBefore = rows->rowWidget(1'999);
    ASSERT_NE(lastBefore, nullptr);
    // Scrolling to the end drops the first rows, so going through the list does not pile up
    // widgets.
    EXPECT_EQ(rows->rowWidget(0), nullptr);
    expectFewRowsOfTheirValues();

    // Other raw values: the rows of the values before all go, the new ones come from the top.
    cells = cellsOf(u"second "_s);
    ASSERT_TRUE(reload());
    QApplication::processEvents();
    EXPECT_TRUE(lastBefore.isNull());
    EXPECT_EQ(page->shownValues().size(), 2'000);
    EXPECT_EQ(page->shownValues().constFirst(), u"second 0"_s);
    // The reload happened with the list at its end; the new values must not start from there.
    EXPECT_EQ(rows->verticalScrollBar()->value(), 0);
    expectFewRowsOfTheirValues();

    // A row made by scrolling follows its own mapping like the first ones.
    rows->ensureVisible(1'999);
    const auto *last = qobject_cast<ValueMapperElement *>(rows->rowWidget(1'999));
    ASSERT_NE(last, nullptr);
    // Enabled here means the value can still be ignored, which makes the change below visible.
    ASSERT_TRUE(last->deleteButton()->isEnabled());
    // The change is made on the controller and not through the row, so the row has to hear of it
    // by itself.
    values->ignoreValue(values->getMappedValue(last->rawValue()));
    EXPECT_FALSE(last->deleteButton()->isEnabled());

    // The page refers to `values`, which ends with this test, so the navigator goes first. The
    // null keeps TearDown from deleting it a second time.
    delete _navigator;
    _navigator = nullptr;
}

// A location entered in one value's row is stored in the application data; from then on it is
// one of the field's candidates for that row and every other row of the page.
TEST_F(IngestedViews, ALocationEnteredInARowIsACandidateOfEveryRowAtOnce)
{
    _appData.setRelations({Relation::fromWhatever(u"Acme Trading"_s, u"Harbor"_s)});
    // The rows find the application data by looking up the tree, so it is published before a page
    // is placed.
    Scope::of(&_window)->publish<AppDataModelInterface>(&_appData);
    const ColumnMapping column(
        u"sender"_s, MappingTypes::entityId, EntityTypes::transaction, 0, u"From"_s);
    // One header and two texts. They differ, so each gets a row, and both can end up with the same
    // location.
    const ImportedCellsPointer cells = ImportedCells::build({ImportedValue(u"From"_s, 0, 0, true),
        ImportedValue(u"Nova"_s, 0, 1, false), ImportedValue(u"Nova Dock"_s, 0, 2, false)});
    auto values = std::make_unique<MappedValuesController>([column] { return column; },
        [cells] { return cells; }, [] { return MappingSource::placeholder(); },
        [] { return false; }, nullptr);
    values->reloadValues();
    ASSERT_TRUE(waitLong([&values] { return !values->isImportingValues(); }));
    showNavigator();
    _navigator->push(std::make_unique<IngestedDataDetailsView>(_fields.get(), values.get()));
    auto *page = qobject_cast<IngestedDataDetailsView *>(_navigator->currentPage());
    ASSERT_NE(page, nullptr);
    QApplication::processEvents();
    // Finds the row by its raw value; null when no row with that value has been made.
    const auto rowOf = [page](const QString &raw) -> ValueMapperElement * {
        for (ValueMapperElement *element : page->findChildren<ValueMapperElement *>()) {
            if (element->rawValue() == raw)
                return element;
        }
        return nullptr;
    };

    ValueMapperElement *nova = rowOf(u"Nova"_s);
    ASSERT_NE(nova, nullptr);
    QTest::mouseClick(nova->editButton(), Qt::LeftButton);
    // The editor and its builder do not exist right after the click, so both are waited for before
    // either is used.
    ASSERT_TRUE(waitLong([&] { return nova->editor() && nova->editor()->builder(); }));
    EditorDataBuilder *builder = nova->editor()->builder();
    qor_editors::EntityEditor *entityEditor = nullptr;
    // The form inside the editor comes later still, and its save button is what the test needs.
    ASSERT_TRUE(waitLong([&] {
        entityEditor = nova->editor()->findChild<qor_editors::EntityEditor *>();
        return entityEditor && entityEditor->saveButton();
    }));
    // The text goes straight into the form's name field for a new relation. std::get throws if the
    // builder holds something else there, which fails the test.
    std::get<qor_editors::TextControllerHandle>(
        builder->getData(EditorElements::addRelation, EditFields::name))
        ->setText(u"Dock 9"_s);
    QTest::mouseClick(entityEditor->saveButton(), Qt::LeftButton);
    // The button comes back once the save is through; pressing it again leads from the editor back
    // to the selector.
    ASSERT_TRUE(waitLong([&] { return nova->editButton()->isEnabled(); }));
    QTest::mouseClick(nova->editButton(), Qt::LeftButton);
    ASSERT_EQ(values->getMappedValue(u"Nova"_s).state(), ValueMapStates::selected);
    ASSERT_TRUE(waitLong([&] { return nova->selector() != nullptr; }));
    // The new location is already chosen for the row in which it was entered, without a pick from
    // the list.
    EXPECT_EQ(nova->selector()->dropdown()->currentText(), u"Nova -> Dock 9"_s);

    ValueMapperElement *other = rowOf(u"Nova Dock"_s);
    ASSERT_NE(other, nullptr);
    SearchableDropdown *dropdown = other->selector()->dropdown();
    other->selector()->openList();
    QTest::keyClicks(dropdown->searchEdit(), u"dock 9"_s);
    // The lower-case text finds "Dock 9", so the search ignores case, and one row left means the
    // click below cannot hit another entry.
    ASSERT_EQ(dropdown->filterModel()->rowCount(), 1);
    QListView *list = dropdown->listView();
    // A click on the viewport at the middle of the first entry goes the way a user's click does,
    // through the view's own handling.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
        list->visualRect(list->model()->index(0, 0)).center());
    // The identifiers are compared and not the names: both values must point to the one stored
    // location, not to two that are called alike.
    EXPECT_EQ(values->getMappedValue(u"Nova Dock"_s).mappedEntity().identifier(),
        values->getMappedValue(u"Nova"_s).mappedEntity().identifier());
    EXPECT_EQ(dropdown->currentText(), u"Nova Dock -> Dock 9"_s);

    // The page still refers to the local `values`, so it is taken down before they end.
    delete _navigator;
    _navigator = nullptr;
}

// A suggested match counts as mapped, yet the field's row says how many values are only
// suggestions, and each such row says so until the user confirms or changes it.
TEST_F(IngestedViews, SuggestedMatchesAreCountedAndMarkedUntilTheUserConfirmsThem)
{
    _appData.setRelations({Relation::fromWhatever(u"Northway Transport"_s, u"Northway Depot"_s),
        Relation::fromWhatever(u"Harbor Pallet Pool"_s, u"Harbor Rotterdam"_s)});
    _mappings = {mapping(u"sender"_s, 3)};
    // One text equals a stored name, the other two share a single word with one. All three are
    // suggested, the exact match included.
    readSource(rows({{u"A-1"_s, u"01-03-2024"_s, u"created"_s, u"Northway Depot"_s},
        {u"A-2"_s, u"01-03-2024"_s, u"created"_s, u"Depot Oost"_s},
        {u"A-3"_s, u"01-03-2024"_s, u"created"_s, u"Transport Zuid BV"_s}}));
    QPointer<IngestorProgressElement> row;
    showNavigator([&row] {
        auto element
            = std::make_unique<IngestorProgressElement>(u"sender"_s, EntityTypes::transaction);
        row = element.get();
        return element;
    });
    ASSERT_TRUE(row);
    MappedValuesController *values = loaded(u"sender"_s);
    // Suggestions make the field valid, so validity alone could not tell the user that something
    // is left to confirm.
    ASSERT_TRUE(values->isValid());
    const QString mapped = u"\"Note\" values to \"sender\" (column 3) on transaction rows"_s;
    EXPECT_EQ(row->progress(), IngestorProgressElement::Progress::suggested);
    EXPECT_EQ(row->title(), mapped + u": 3 of 3 values are suggested matches to confirm"_s);

    QTest::mouseClick(row, Qt::LeftButton);
    auto *page = qobject_cast<IngestedDataDetailsView *>(_navigator->currentPage());
    ASSERT_NE(page, nullptr);
    QApplication::processEvents();
    const auto rowOf = [page](const QString &raw) -> ValueMapperElement * {
        for (ValueMapperElement *element : page->findChildren<ValueMapperElement *>()) {
            if (element->rawValue() == raw)
                return element;
        }
        return nullptr;
    };
    ValueMapperElement *guess = rowOf(u"Depot Oost"_s);
    ASSERT_NE(guess, nullptr);
    // The closest location is shown as if chosen; the note beside it is what marks it as a guess.
    EXPECT_EQ(guess->selector()->dropdown()->currentText(), u"Depot Oost -> Northway Depot"_s);
    EXPECT_TRUE(guess->suggestionNote()->isVisibleTo(page));
    EXPECT_EQ(guess->suggestionNote()->text(), u"suggested match: confirm it or choose another"_s);
    ASSERT_TRUE(guess->stateButton()->isEnabled());

    // Accepting the suggestion keeps its entity and makes it the user's choice.
    QTest::mouseClick(guess->stateButton(), Qt::LeftButton);
    EXPECT_EQ(values->getMappedValue(u"Depot Oost"_s).state(), ValueMapStates::selected);
    EXPECT_EQ(guess->selector()->dropdown()->currentText(), u"Depot Oost -> Northway Depot"_s);
    EXPECT_FALSE(guess->suggestionNote()->isVisibleTo(page));
    EXPECT_FALSE(guess->stateButton()->isEnabled());
    // The row sits on the page below and still follows each decision, as it listens to the same
    // controller.
    EXPECT_EQ(row->title(), mapped + u": 2 of 3 values are suggested matches to confirm"_s);

    // Choosing another entity decides a suggestion as well.
    ValueMapperElement *other = rowOf(u"Transport Zuid BV"_s);
    ASSERT_NE(other, nullptr);
    // Index 1 is the second candidate, "Harbor Rotterdam", and so another entity than the one
    // suggested from the word "Transport".
    other->selector()->choose(1);
    EXPECT_EQ(values->getMappedValue(u"Transport Zuid BV"_s).mappedEntity().displayValue(),
        u"Harbor Rotterdam"_s);
    EXPECT_FALSE(other->suggestionNote()->isVisibleTo(page));
    // With one left the verb turns singular, while "values" still follows the total of 3.
    EXPECT_EQ(row->title(), mapped + u": 1 of 3 values is a suggested match to confirm"_s);

    // The exact match has to be confirmed like the others; after it the title loses its addition
    // and the icon becomes the tick.
    QTest::mouseClick(rowOf(u"Northway Depot"_s)->stateButton(), Qt::LeftButton);
    EXPECT_EQ(row->progress(), IngestorProgressElement::Progress::valid);
    EXPECT_EQ(row->title(), mapped);
}

// A file that cannot be read gives no values; none of its fields counts as mapped, and the
// screen says why until a new read finds the file.
TEST_F(IngestedViews, AFileThatCannotBeReadCountsNothingAsMappedUntilReadAgain)
{
    _mappings = {mapping(u"status"_s, 2)};
    // Nothing is written at this path yet, so the first read fails.
    const QString path = _folder.filePath(u"moved.xlsx"_s);
    _fields->setSource(MappingSource::createNew(u".xlsx"_s, u"Orders"_s, u"9"_s, path));
    ASSERT_TRUE(waitLong([this] { return !_fields->isLoadingFromFile(); }));
    ASSERT_FALSE(_fields->loadError().isEmpty());
    QPointer<IngestedDataListView> screen;
    showNavigator([&screen] {
        auto view = std::make_unique<IngestedDataListView>();
        screen = view.get();
        return view;
    });
    MappedValuesController *status = loaded(u"status"_s);
    QApplication::processEvents();
    EXPECT_TRUE(status->valueMappings().isEmpty());
    EXPECT_FALSE(status->isValid());
    // The index of the first field with open values: with one field mapped, 0 points to that
    // field. An empty list of values must not pass for a finished one.
    EXPECT_EQ(_fields->invalidValuesIndex(), 0);
    EXPECT_FALSE(_fields->mappingComplete());
    EXPECT_EQ(screen->title(), u"Mapping progress overview"_s);
    ASSERT_TRUE(screen->readErrorPanel()->isVisible());
    // The panel's texts are joined, so the test does not depend on which label carries the reason
    // and which the path.
    QString said;
    for (const QLabel *label : screen->readErrorPanel()->findChildren<QLabel *>())
        said += label->text() + u' ';
    EXPECT_TRUE(said.contains(u"could not be read"_s)) << said.toStdString();
    EXPECT_TRUE(said.contains(path)) << said.toStdString();

    // The file appears at the path that failed, so reading the same source again is enough and no
    // new one has to be set.
    workbooks_test::writeSheets(path, {rows({{u"A-1"_s, u"01-03-2024"_s, u"nonsense"_s}})});
    screen->retryButton()->click();
    ASSERT_TRUE(waitLong([&] { return !_fields->isLoadingFromFile(); }));
    EXPECT_TRUE(_fields->loadError().isEmpty());
    EXPECT_GT(_fields->importedValues()->rowCount(), 0);
    // The screen refreshes on the fields controller's notification and finds no error any more,
    // which hides the panel.
    EXPECT_FALSE(screen->readErrorPanel()->isVisible());
}

// A plain widget stands for the action column, since the screen makes its own along with the
// viewer, which this window gives it no controllers for.
TEST_F(IngestedViews, ListTitleAndActionColumnFollowCompletion)
{
    _mappings = {mapping(u"status"_s, 2)};
    readSource(rows({{u"A-1"_s, u"01-03-2024"_s, u"nonsense"_s}}));
    MappedValuesController *status = loaded(u"status"_s);
    QPointer<IngestedDataListView> screen;
    showNavigator([&screen] {
        auto view = std::make_unique<IngestedDataListView>();
        screen = view.get();
        return view;
    });
    auto column = std::make_unique<QWidget>();
    QPointer<QWidget> actions = column.get();
    // Setting the column refreshes the screen at once, which hides it while the mapping is
    // incomplete.
    screen->setActionColumn(std::move(column));
    QApplication::processEvents();
    EXPECT_EQ(screen->title(), u"Mapping progress overview"_s);
    EXPECT_FALSE(actions->isVisible());

    ignoreAll(status);
    // No turn of the event loop lies between the choice and this check: the screen follows the
    // values' notification directly.
    EXPECT_EQ(screen->title(), u"Mapped transactions"_s);
    EXPECT_TRUE(actions->isVisible());

    // The settings button leads to the column mapping either way.
    screen->settingsButton()->click();
    EXPECT_EQ(_navigator->currentName(), u"/settings"_s);
}

// The values page over a store whose disk can fill up: the forwarding file system is in place
// before the store is opened, and the tables are made while there is space.
class ValuesPageOnAFullDisk : public IngestedViews
{
protected:
    void SetUp() override
    {
        sqlite_access_test::DiskFull::install();
        IngestedViews::SetUp();
        // The locations from which the three sender texts get their suggestions.
        _appData.setRelations({Relation::fromWhatever(u"Northway Transport"_s, u"Northway Depot"_s),
            Relation::fromWhatever(u"Harbor Pallet Pool"_s, u"Harbor Rotterdam"_s)});
        _mappings = {mapping(u"sender"_s, 3)};
        // Waits for the fields controller to finish opening its stores, so that no table is still
        // being made when a test fills the disk.
        ASSERT_TRUE(waitLong([this] { return _fields->storesAreReady(); }));
        EntityValueMapsManager tables;
        testing_support::await(tables.initDataBase());
    }

    // Three texts that all get a suggestion, so a full disk during the import means 3 matches that
    // cannot be stored.
    void readSenders()
    {
        readSource(rows({{u"A-1"_s, u"01-03-2024"_s, u"created"_s, u"Northway Depot"_s},
            {u"A-2"_s, u"01-03-2024"_s, u"created"_s, u"Depot Oost"_s},
            {u"A-3"_s, u"01-03-2024"_s, u"created"_s, u"Transport Zuid BV"_s}}));
    }

    // Waits for the import to end before it opens the page. That works on a full disk too, as a
    // suggestion that could not be stored still shows.
    IngestedDataDetailsView *openValuesPage()
    {
        showNavigator();
        MappedValuesController *values = loaded(u"sender"_s);
        _navigator->push(std::make_unique<IngestedDataDetailsView>(_fields.get(), values));
        auto *page = qobject_cast<IngestedDataDetailsView *>(_navigator->currentPage());
        EXPECT_NE(page, nullptr);
        QApplication::processEvents();
        return page;
    }

    // Null when no row with this raw value has been made.
    static ValueMapperElement *rowOf(IngestedDataDetailsView *page, const QString &raw)
    {
        for (ValueMapperElement *element : page->findChildren<ValueMapperElement *>()) {
            if (element->rawValue() == raw)
                return element;
        }
        return nullptr;
    }

    /// raw value → stored state, as a later start would read them.
    static QHash<QString, ValueMapStates> stored()
    {
        // A manager of its own reads the database, so the answer does not depend on what the
        // page's controllers hold in memory.
        EntityValueMapsManager store;
        testing_support::await(store.initDataBase());
        QHash<QString, ValueMapStates> states;
        for (const EntityValueMap &map :
            testing_support::await(store.valueMaps(EntityTypes::transaction, u"sender"_s, u"7"_s)))
            states.insert(map.rawValue(), map.state());
        return states;
    }
};

TEST_F(ValuesPageOnAFullDisk, SuggestionsNotStoredAreToldWithTheReasonAndStoredByTheRetry)
{
    // The disk counts as full for as long as this object exists; resetting the optional gives the
    // space back in the middle of the test.
    std::optional<sqlite_access_test::DiskFull> full(std::in_place);
    // The disk is already full when the file is read, so the suggestions made by the import are
    // what cannot be stored.
    readSenders();
    IngestedDataDetailsView *page = openValuesPage();
    ASSERT_TRUE(waitLong([page] { return !page->storeErrorText().isEmpty(); }));
    const QString error = page->storeErrorText();
    // The message gives the number of matches, the reason and the store's path, so the user knows
    // where to free space.
    EXPECT_EQ(error,
        u"3 suggested matches could not be stored. The disk holding the local store "_s
            + ADatabaseManager::databasePath() + u" is full. Free some space and try again."_s);
    EXPECT_TRUE(page->storeRetryButton()->isVisibleTo(page));
    // Not one of the three was kept, which agrees with the number in the message.
    EXPECT_TRUE(stored().isEmpty());

    // Once there is space, the retry stores them and the message goes.
    full.reset();
    page->storeRetryButton()->click();
    ASSERT_TRUE(waitLong([page] { return page->storeErrorText().isEmpty(); }));
    EXPECT_FALSE(page->storeRetryButton()->isVisibleTo(page));
    // The retry stores them as suggestions; it must not turn them into choices the user has not
    // made.
    const QHash<QString, ValueMapStates> expected {{u"Northway Depot"_s, ValueMapStates::prefilled},
        {u"Depot Oost"_s, ValueMapStates::prefilled},
        {u"Transport Zuid BV"_s, ValueMapStates::prefilled}};
    EXPECT_EQ(stored(), expected);
}

TEST_F(ValuesPageOnAFullDisk, AValueConfirmedWhileTheDiskIsFullIsNotTickedAndSaysWhy)
{
    readSenders();
    IngestedDataDetailsView *page = openValuesPage();
    ValueMapperElement *guess = rowOf(page, u"Depot Oost"_s);
    ASSERT_NE(guess, nullptr);
    ASSERT_TRUE(guess->stateButton()->isEnabled());
    // The suggestion is stored before the disk fills up, so there is an earlier state to fall back
    // to.
    ASSERT_EQ(stored().value(u"Depot Oost"_s), ValueMapStates::prefilled);

    // Filled only now: the import went through, and the confirmation is the write that fails.
    std::optional<sqlite_access_test::DiskFull> full(std::in_place);
    QTest::mouseClick(guess->stateButton(), Qt::LeftButton);
    ASSERT_TRUE(waitLong([page] { return !page->storeErrorText().isEmpty(); }));
    const QString error = page->storeErrorText();
    EXPECT_EQ(error,
        u"Your choice for \"Depot Oost\" could not be stored. The disk holding the local store "_s
            + ADatabaseManager::databasePath() + u" is full. Free some space and try again."_s);
    // What shows is what is stored: still a suggestion to confirm.
    MappedValuesController *values = page->valuesController();
    // The failed confirmation is taken back, so the row does not promise a choice that the next
    // start would not find.
    EXPECT_EQ(values->getMappedValue(u"Depot Oost"_s).state(), ValueMapStates::prefilled);
    EXPECT_TRUE(guess->stateButton()->isEnabled());
    EXPECT_TRUE(guess->suggestionNote()->isVisibleTo(page));
    EXPECT_EQ(stored().value(u"Depot Oost"_s), ValueMapStates::prefilled);

    // Confirmed again once there is space, it is ticked, stored, and the message goes.
    full.reset();
    // The user's own second click stores the choice here, not the retry button, and it clears the
    // message just as well.
    QTest::mouseClick(guess->stateButton(), Qt::LeftButton);
    ASSERT_TRUE(waitLong([page] { return page->storeErrorText().isEmpty(); }));
    EXPECT_EQ(values->getMappedValue(u"Depot Oost"_s).state(), ValueMapStates::selected);
    EXPECT_FALSE(guess->stateButton()->isEnabled());
    EXPECT_EQ(stored().value(u"Depot Oost"_s), ValueMapStates::selected);
}

// Two choices fail together, then one is decided anew before the retry, which must store the other
// and not overwrite the newer decision.
TEST_F(ValuesPageOnAFullDisk, TheRetryStoresAChoiceThatFailedUnlessAnotherTookItsPlace)
{
    readSenders();
    IngestedDataDetailsView *page = openValuesPage();
    MappedValuesController *values = page->valuesController();
    std::optional<sqlite_access_test::DiskFull> full(std::in_place);
    values->ignoreValue(values->getMappedValue(u"Depot Oost"_s));
    values->ignoreValue(values->getMappedValue(u"Transport Zuid BV"_s));
    // A choice that could not be stored falls back to the suggestion, so both being prefilled
    // again shows that both writes have failed.
    ASSERT_TRUE(waitLong([values] {
        return values->getMappedValue(u"Depot Oost"_s).state() == ValueMapStates::prefilled
            && values->getMappedValue(u"Transport Zuid BV"_s).state() == ValueMapStates::prefilled;
    }));
    ASSERT_FALSE(page->storeErrorText().isEmpty());
    full.reset();
    // The user settles one of them otherwise meanwhile; the retry leaves that one alone.
    const ValueMapping zuid = values->getMappedValue(u"Transport Zuid BV"_s);
    // Picks the suggested entity itself, with space on the disk again. This newer choice replaces
    // the failed wish to ignore the value.
    values->setSelectedValue(zuid, zuid.mappedEntity());
    page->storeRetryButton()->click();
    // The message can go before the test sees the write, so the stored state is polled along with
    // it.
    ASSERT_TRUE(waitLong([page, this] {
        return page->storeErrorText().isEmpty()
            && stored().value(u"Depot Oost"_s) == ValueMapStates::ignored;
    }));
    EXPECT_EQ(values->getMappedValue(u"Depot Oost"_s).state(), ValueMapStates::ignored);
    EXPECT_EQ(values->getMappedValue(u"Transport Zuid BV"_s).state(), ValueMapStates::selected);
    // Had the retry repeated both failed choices, this value would be stored as ignored.
    EXPECT_EQ(stored().value(u"Transport Zuid BV"_s), ValueMapStates::selected);
}

} // namespace
