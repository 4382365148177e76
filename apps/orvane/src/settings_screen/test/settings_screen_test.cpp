// The column-mapping screen over a real controller, store and workbook: headers dragged onto
// mappings and back, the drop slot, the padlock and delete buttons, the panels and the foot
// action.
#include "../../import/test/test_workbooks.h"

#include <qor_entities/json.h>
#include <settings_screen/column_mapping_row.h>
#include <settings_screen/entry_mapper_view.h>
#include <settings_screen/header_values_list.h>
#include <settings_screen/header_values_model.h>
#include <settings_screen/settings_view.h>

#include <import/column_mappings_controller.h>
#include <import/entity_fields_values_mapper.h>
#include <local_data/mapping_sources_manager.h>
#include <qor_buttons/action_button.h>
#include <qor_buttons/action_buttons_column.h>
#include <qor_buttons/selector_button.h>
#include <qor_buttons/selector_button_grid.h>
#include <qor_elements/file_read_error_card.h>
#include <qor_inputs/qor_textfield.h>
#include <qor_interfaces_test/stub_models.h>
#include <qor_language/qor_language.h>
#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/temp_dir.h>
#include <qor_test_support/wait_until.h>
#include <sqlite_access/sqlite_database.h>
#include <view_framework/animated_height_box.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <sqlite_access_test/failing_writes.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <zip.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

using interfaces_test::StubAppData;

// One column per mandatory field, in the order of the mandatory mappings, and one for an
// optional field.
const QStringList kHeaders = {u"Order"_s, u"From"_s, u"To"_s, u"Kind"_s, u"State"_s, u"Day"_s,
    u"Goods"_s, u"Qty"_s, u"Cond"_s, u"Bal"_s, u"Note"_s};

// Gives up after 15 seconds and returns false, so a call means something only inside an assertion.
// It is used where a result passes through the file or the store and is not there when the
// triggering call returns.
bool waitUntil(const std::function<bool()> &condition)
{
    return testing_support::waitUntil(condition, std::chrono::seconds(15));
}

// Reads the model rather than the painted rows, so headers scrolled out of view count too, in the
// order the list holds them.
QStringList listed(const EntryMapperView &view)
{
    QStringList out;
    for (const ImportedValue &value : view.headerList()->headerModel()->values())
        out << value.value();
    return out;
}

// Which rows hold a drop target, as "field" or "-".
QStringList openSlots(const EntryMapperView &view)
{
    QStringList out;
    for (int i = 0; i < view.rowCount(); ++i)
        out << (view.row(i)->dropTarget() ? view.row(i)->state().mapping.fieldName() : u"-"_s);
    return out;
}

// Plays a whole drag over the centre of the target. The enter event must come first, because
// QApplication hands the move and the drop to the widget that accepted the enter. The events are
// sent, not posted, so the target's handlers have run when this returns.
void dropOn(QWidget *target, QMimeData *data)
{
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(centre, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(centre), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

class SettingsScreenTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Before the store opens, so that a test can fill its disk.
        sqlite_access_test::DiskFull::install();
        // Set before the first manager opens the store, so the database is created in this test's
        // own directory and starts empty.
        SqliteDatabase::setDatabasesPath(tempPath(u"databases"_s));
        MappingSourcesManager sources;
        await(sources.initDataBase());
        _source = MappingSource::withChanges(
            MappingSource::createNew(u".xlsx"_s, u"Depot sheet"_s, u"1"_s, writeWorkbook()),
            std::nullopt, MappingSourceStates::pending);
        await(sources.persist(_source));
        // The second source only has to appear in the source list; its file is never written.
        await(sources.persist(MappingSource::createNew(
            u".xlsx"_s, u"Other sheet"_s, u"2"_s, tempPath(u"other.xlsx"_s))));

        _controller = std::make_unique<ColumnMappingsController>(_mapper);
        // The controller begins loading when it is constructed. Choosing the source before that
        // ends would let two loads overlap.
        ASSERT_TRUE(waitUntil([&] { return !_controller->isLoadingFromFile(); }));
        _controller->setSource(_source);
        settle();

        // The loader supplies an empty translation table, so "map" has a text only through the
        // entry added below. A button labelled "Map it" therefore proves that the label was
        // translated.
        _language = std::make_unique<LanguageModel>(
            [](QLocale) -> QCoro::Task<Json> { co_return Json::object(); },
            [] { return QList<QLocale> {QLocale(u"en_US"_s)}; });
        _language->addLocally(u"map"_s, u"Map it"_s);

        // Publishing has to come before the route is pushed: the page looks for its controller
        // when it is placed, and without one it builds no widgets at all.
        Scope *scope = Scope::of(&_host);
        scope->publish<ColumnMappingsController>(_controller.get());
        scope->publish<LanguageModel>(_language.get());
        RouteTable routes;
        // The file list the screen is opened from.
        routes.routes[u"/"_s] = [](const QVariant &) { return std::make_unique<QWidget>(); };
        routes.routes[u"/settings"_s]
            = [](const QVariant &) { return std::make_unique<SettingsView>(); };
        routes.routes[u"/ingested_data"_s]
            = [](const QVariant &) { return std::make_unique<QWidget>(); };
        _navigator = new Navigator(std::move(routes), &_host);
        _navigator->pushNamed(u"/settings"_s);
        // Mouse positions in the tests are taken from real row geometry, so the host gets a fixed
        // size and is shown.
        _host.resize(1400, 1000);
        _navigator->resize(_host.size());
        _host.show();
        _view = qobject_cast<SettingsView *>(_navigator->currentPage());
        ASSERT_NE(_view, nullptr);
        ASSERT_NE(_view->mapper(), nullptr);
        // The ten rows are the mandatory mappings. kHeaders has eleven entries, the last of which,
        // "Note", is left for the optional field.
        ASSERT_EQ(_view->mapper()->rowCount(), 10);
    }

    // The page watches the controller, so the navigator that owns it is deleted first and the
    // controller after it. The store's path is put back once nothing here uses it any more.
    void TearDown() override
    {
        _host.hide();
        delete _navigator;
        _controller.reset();
        SqliteDatabase::setDatabasesPath({});
    }

    QString writeWorkbook()
    {
        const QString path = tempPath(u"book.xlsx"_s);
        workbooks_test::writeHeaderSheets(path, {kHeaders});
        return path;
    }

    // Waits for both kinds of loading, since a source's headers come from its file and its
    // mappings from the store. Events still queued are then delivered so that the page has caught
    // up.
    void settle()
    {
        EXPECT_TRUE(waitUntil(
            [&] { return !_controller->isLoadingFromFile() && !_controller->isLoadingFromDB(); }));
        QCoreApplication::processEvents();
    }

    // Takes the same two steps as a user: make the mapping active, then give it the header. The
    // await holds until the controller has finished the change.
    void assign(const QString &field, EntityTypes type, const QString &header)
    {
        _controller->setActiveMapping(_controller->getMapping(field, type));
        await(_controller->toggleActiveMapping(header));
    }

    // Pairs mappings and headers by position: "id" gets "Order", "sender" gets "From", and so on
    // to "balance" with "Bal". The list is copied first because each assignment changes the
    // controller's own. There must be no more mappings than the eleven headers.
    void assignMandatory()
    {
        const ColumnMappings mappings = _controller->columnMappings();
        for (qsizetype i = 0; i < mappings.size(); ++i)
            assign(mappings[i].fieldName(), mappings[i].entityType(), kHeaders[i]);
    }

    // Null means that the field has no row, which the tests also use to see that an optional
    // mapping is gone.
    ColumnMappingRow *rowOf(const QString &field) const
    {
        EntryMapperView *mapper = _view->mapper();
        for (int i = 0; i < mapper->rowCount(); ++i) {
            if (mapper->row(i)->state().mapping.fieldName() == field)
                return mapper->row(i);
        }
        return nullptr;
    }

    QorSelectorButton *fieldButton(const QString &name) const
    {
        for (QorSelectorButton *button : _view->fieldGrid()->buttons()) {
            if (button->label() == name)
                return button;
        }
        return nullptr;
    }

    // The order of these members matters. The value mapper keeps the address of _appData and the
    // controller is built on the value mapper, so each is declared before its user and destroyed
    // after it.
    StubAppData _appData;
    EntityFieldsValuesMapper _mapper {&_appData, u"en"_s};
    MappingSource _source = MappingSource::placeholder();
    std::unique_ptr<ColumnMappingsController> _controller;
    std::unique_ptr<LanguageModel> _language;
    QWidget _host;
    Navigator *_navigator = nullptr;
    SettingsView *_view = nullptr;
};

TEST_F(SettingsScreenTest, ADraggedHeaderLeavesTheListOnItsDropAndReturnsWhenCleared)
{
    EntryMapperView *mapper = _view->mapper();
    ASSERT_FALSE(mapper->showsFileSpinner());
    EXPECT_EQ(listed(*mapper), kHeaders);
    assign(u"id"_s, EntityTypes::transaction, u"Order"_s);
    // "Order" was the first header, so the list now starts at "From".
    EXPECT_EQ(listed(*mapper), kHeaders.mid(1));

    // A real drag from the list: the slots open while it runs, under unassigned rows only, and
    // close when it ends (the offscreen platform ends every drag at once, as a cancel).
    QList<QStringList> slotsSeen;
    // Both lists are filled in the same notification, so entry i of one belongs to entry i of the
    // other.
    QList<bool> draggingSeen;
    QObject::connect(_controller.get(), &ChangeNotifier::changed, &_host, [&] {
        draggingSeen << _controller->isDraggingImportedValue();
        slotsSeen << openSlots(*mapper);
    });
    HeaderValuesList *list = mapper->headerList();
    const QRect first = list->visualRect(list->headerModel()->index(0, 0));
    const QPoint press = first.center() + QPoint(60, 0);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, press);
    for (int step = 1; step <= 3; ++step) {
        // The moves are built by hand so that they carry the held left button, without which the
        // list starts no drag. They end 20, 40 and 60 pixels to the right and half that down, well
        // past Qt's usual drag distance of 10.
        QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(20 * step, 10 * step)),
            QPointF(list->viewport()->mapToGlobal(press + QPoint(20 * step, 10 * step))),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
    }
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, press);
    // "id" already has its column, so its row must offer no slot; the other nine must.
    const QStringList allButId = {u"-"_s, u"sender"_s, u"receiver"_s, u"type"_s, u"status"_s,
        u"date"_s, u"content"_s, u"initialQuantity"_s, u"condition"_s, u"balance"_s};
    // Exactly two notifications are expected, one when the drag starts and one when it ends. This
    // is an assertion because the next two lines read those entries.
    ASSERT_EQ(draggingSeen, (QList<bool> {true, false}));
    EXPECT_EQ(slotsSeen.value(0), allButId);
    EXPECT_EQ(slotsSeen.value(1), QStringList(10, u"-"_s));
    EXPECT_FALSE(_controller->isDraggingImportedValue());

    // The drop itself, as the target receives it.
    _controller->startDragging();
    // Calling startDragging() directly keeps the slots open for as long as the test needs, unlike
    // the real drag above.
    ColumnMappingRow *sender = rowOf(u"sender"_s);
    ASSERT_NE(sender->dropTarget(), nullptr);
    EXPECT_EQ(sender->dropSlot()->targetHeight(), 50);
    EXPECT_EQ(rowOf(u"id"_s)->dropSlot()->targetHeight(), 0);
    // Index 0 is now "From". mimeData() passes ownership to the caller, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(
        list->headerModel()->mimeData({list->headerModel()->index(0, 0)}));
    ASSERT_EQ(QString::fromUtf8(data->data(QString::fromLatin1(kHeaderValueMimeType))), u"From"_s);
    dropOn(sender->dropTarget(), data.get());
    // The drag is ended after the drop, as in a real drag, where the drop arrives while the slots
    // are still open.
    _controller->stopDragging();
    // The drop only starts the assignment. The row shows the header once the controller has
    // carried it out.
    ASSERT_TRUE(waitUntil([&] { return sender->state().mapping.header() == u"From"_s; }));
    EXPECT_EQ(sender->headerText(), u"From"_s);
    // "Order" and "From" are both taken, so two entries are missing from the front.
    EXPECT_EQ(listed(*mapper), kHeaders.mid(2));
    EXPECT_EQ(sender->dropTarget(), nullptr);

    // Cleared through its closed padlock, the header is listed again in the file's order.
    EXPECT_EQ(sender->trailingIconName(), u"lock"_s);
    QTest::mouseClick(sender->trailingButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sender->state().mapping.isAssigned(); }));
    // "From" is back at the front, ahead of "To", and not at the end of the list.
    EXPECT_EQ(listed(*mapper), kHeaders.mid(1));
}

TEST_F(SettingsScreenTest, ADropCarriesOnlyAHeaderOfThisFile)
{
    _controller->startDragging();
    ColumnMappingRow *sender = rowOf(u"sender"_s);
    ASSERT_NE(sender->dropTarget(), nullptr);

    // Another program's text, and our own type naming a column this file does not have (a
    // drag that began over another file): neither reaches the controller.
    QMimeData plain;
    // The text is a header this file really has, so a refusal can only be due to the mime type.
    plain.setText(u"From"_s);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sender->dropTarget(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QMimeData foreign;
    foreign.setData(QString::fromLatin1(kHeaderValueMimeType), "Nope");
    dropOn(sender->dropTarget(), &foreign);
    _controller->stopDragging();
    // There is no result to wait for when nothing should happen. Delivering the queued events
    // gives a wrongly started assignment the chance to show before the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(_controller->getMapping(u"sender"_s, EntityTypes::transaction).isAssigned());
    // The drop must not even choose the row as the active one.
    EXPECT_NE(_controller->activeField(), u"sender"_s);
    EXPECT_EQ(listed(*_view->mapper()), kHeaders);
}

// One press of a row's trailing button: the first fields set up the row, icon is what it must show
// beforehand, and the last three say what must hold afterwards.
struct TrailingCase
{
    // Becomes part of the test's name, so it has to be unique and made of characters that
    // GoogleTest allows there.
    const char *name;
    const char *field;
    bool optional;
    bool assigned;
    const char *icon;
    // After the press: the mapping still exists, has a column, and is the active one.
    bool staysListed;
    // False in all four cases, since no press of this button ever leaves a column assigned.
    bool staysAssigned;
    bool becomesActive;
};

class TrailingButton : public SettingsScreenTest, public ::testing::WithParamInterface<TrailingCase>
{
};

TEST_P(TrailingButton, ShowsItsIconAndDoesWhatItSays)
{
    const TrailingCase c = GetParam();
    const QString field = QString::fromLatin1(c.field);
    if (c.optional) {
        // Adding an optional field also makes it the active one, so the choice is cleared again
        // here.
        _controller->toggleOptionalMapping(field, EntityTypes::transaction);
        _controller->setActiveMapping(ColumnMapping::placeholder());
    }
    if (c.assigned)
        assign(field, EntityTypes::transaction, c.optional ? u"Note"_s : u"From"_s);
    // "date" is not the field of any case. If the tested field is active at the end, the press
    // alone has made it so.
    _controller->setActiveMapping(_controller->getMapping(u"date"_s, EntityTypes::transaction));
    QCoreApplication::processEvents();

    ColumnMappingRow *row = rowOf(field);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->trailingIconName(), QString::fromLatin1(c.icon));
    QTest::mouseClick(row->trailingButton(), Qt::LeftButton);
    // For the unassigned mandatory field this already holds before the press, so the wait ends at
    // once and the check of the active field does the real work.
    ASSERT_TRUE(waitUntil([&] {
        const ColumnMapping m = _controller->getMapping(field, EntityTypes::transaction);
        return m.isNotEmpty() == c.staysListed && m.isAssigned() == c.staysAssigned;
    }));
    QCoreApplication::processEvents();
    // A mandatory field is active after the press whether it had a column or not, ready to be
    // given one. A removed optional field cannot be.
    EXPECT_EQ(_controller->activeField() == field, c.becomesActive);
    EXPECT_EQ(rowOf(field) != nullptr, c.staysListed);
    // The header must return both when a mandatory mapping is cleared and when an optional one is
    // removed together with its column.
    if (c.assigned) {
        EXPECT_TRUE(listed(*_view->mapper()).contains(c.optional ? u"Note"_s : u"From"_s))
            << "the header comes back to the list";
    }
}

// The icon follows the state: "lock" with a column, "lock_open" for a mandatory field without one,
// "delete" for an optional field without one. The effect follows the kind of field, so the same
// "lock" clears "sender" but removes "note".
INSTANTIATE_TEST_SUITE_P(Mappings, TrailingButton,
    ::testing::Values(
        TrailingCase {"MandatoryAssignedClears", "sender", false, true, "lock", true, false, true},
        TrailingCase {
            "MandatoryUnassignedChooses", "sender", false, false, "lock_open", true, false, true},
        TrailingCase {"OptionalAssignedRemoves", "note", true, true, "lock", false, false, false},
        TrailingCase {
            "OptionalUnassignedRemoves", "note", true, false, "delete", false, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingsScreenTest, TheCheckBoxGivesTheHeaderToTheMappingChosenByATap)
{
    ColumnMappingRow *receiver = rowOf(u"receiver"_s);
    // The point near the row's left edge lies on the row itself, away from its trailing button.
    QTest::mouseClick(receiver, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(_controller->activeField(), u"receiver"_s);
    EXPECT_TRUE(receiver->state().active);
    EXPECT_FALSE(rowOf(u"sender"_s)->state().active);

    HeaderValuesList *list = _view->mapper()->headerList();
    // No header is assigned yet, so index 2 is "To". The click goes to the viewport because that
    // is where an item view receives its mouse events.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->checkBoxRect(2).center());
    ASSERT_TRUE(waitUntil([&] { return receiver->state().mapping.header() == u"To"_s; }));
    EXPECT_FALSE(listed(*_view->mapper()).contains(u"To"_s));
}

TEST_F(SettingsScreenTest, AColumnAssignedWhileTheDiskIsFullStaysUnassignedAndSaysWhy)
{
    ColumnMappingRow *receiver = rowOf(u"receiver"_s);
    QTest::mouseClick(receiver, Qt::LeftButton, {}, QPoint(20, 10));
    HeaderValuesList *list = _view->mapper()->headerList();
    const auto tapTo = [&] {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->checkBoxRect(2).center());
    };

    // Writes fail for as long as this object exists. Holding it in an optional lets the test end
    // the failure in the middle by resetting it.
    std::optional<sqlite_access_test::DiskFull> full(std::in_place);
    tapTo();
    ASSERT_TRUE(waitUntil([&] { return !_view->storeErrorText().isEmpty(); }));
    EXPECT_TRUE(_view->storeErrorText().contains(
        u"The disk holding the local store "_s + ADatabaseManager::databasePath() + u" is full"_s))
        << _view->storeErrorText().toStdString();
    // A failed write must leave both sides as they were: the row has no header, and the list still
    // offers "To".
    EXPECT_TRUE(receiver->state().mapping.header().isEmpty());
    EXPECT_TRUE(listed(*_view->mapper()).contains(u"To"_s));

    // The same tap once there is space assigns it, and the message goes.
    full.reset();
    // Nothing left the list on the failed attempt, so index 2 is still "To" and the same gesture
    // can be repeated unchanged.
    tapTo();
    ASSERT_TRUE(waitUntil([&] { return receiver->state().mapping.header() == u"To"_s; }));
    EXPECT_TRUE(_view->storeErrorText().isEmpty());
    // A second controller on the same store has none of the first one's memory. Finding the
    // mapping there shows that it was written and not merely displayed.
    ColumnMappingsController again(_mapper);
    ASSERT_TRUE(waitUntil([&] { return !again.isLoadingFromFile(); }));
    again.setSource(_source);
    ASSERT_TRUE(waitUntil([&] { return again.hasMapping(u"receiver"_s); }));
}

TEST_F(SettingsScreenTest, TheNamePanelAndTheSelectorsCloseEachOther)
{
    EXPECT_EQ(_view->title(), u"Depot sheet"_s);
    // Compares target heights, which change at once, and not the current ones, which take the
    // length of the animation to get there.
    const auto heights = [&] {
        return QList<int> {_view->namePanel()->targetHeight(), _view->sourcePanel()->targetHeight(),
            _view->fieldPanel()->targetHeight()};
    };
    EXPECT_EQ(heights(), (QList<int> {0, 0, 0}));
    QTest::mouseClick(_view->editButton(), Qt::LeftButton);
    EXPECT_EQ(heights(), (QList<int> {200, 0, 0}));
    // The name panel is still open at this point, so this press has to close it as well as open
    // the other two.
    QTest::mouseClick(_view->selectorButton(), Qt::LeftButton);
    EXPECT_EQ(heights(), (QList<int> {0, 100, 300}));
    QStringList sourceLabels;
    // A star marks the selected button, so one comparison covers labels, order and selection.
    for (QorSelectorButton *button : _view->sourceGrid()->buttons())
        sourceLabels << button->label() + (button->isSelected() ? u"*"_s : u""_s);
    EXPECT_EQ(sourceLabels, (QStringList {u"Depot sheet*"_s, u"Other sheet"_s}));
    QTest::mouseClick(_view->editButton(), Qt::LeftButton);
    EXPECT_EQ(heights(), (QList<int> {200, 0, 0}));

    // The field starts from the source's name; saving renames, closes and retitles.
    QLineEdit *edit = _view->nameField()->lineEdit();
    // The text was copied from the controller by a refresh; nothing has been typed yet.
    EXPECT_EQ(edit->text(), u"Depot sheet"_s);
    edit->selectAll();
    QTest::keyClicks(edit, u"Main depot"_s);
    // The new name and the closed panel are checked without waiting, so the save has to reach the
    // page within the click.
    QTest::mouseClick(_view->saveButton(), Qt::LeftButton);
    EXPECT_EQ(heights(), (QList<int> {0, 0, 0}));
    EXPECT_EQ(_view->title(), u"Main depot"_s);
    EXPECT_EQ(_controller->source().name(), u"Main depot"_s);
}

TEST_F(SettingsScreenTest, EnterInTheNameFieldSavesTheNewName)
{
    QTest::mouseClick(_view->editButton(), Qt::LeftButton);
    QLineEdit *edit = _view->nameField()->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, u"Main depot"_s);
    // Return takes the field's submit path instead of the button's handler, and both have to give
    // the same result.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(_view->namePanel()->targetHeight(), 0) << "the panel closes as the save does";
    EXPECT_EQ(_view->title(), u"Main depot"_s);
    EXPECT_EQ(_controller->source().name(), u"Main depot"_s);
}

TEST_F(SettingsScreenTest, TheBarsBackButtonLeadsBackToTheFileList)
{
    // Opened from the file list, as the application does.
    _navigator->pushNamedAndRemoveAll(u"/"_s);
    // SetUp opens the page with nothing beneath it, so the stack is rebuilt here to give the back
    // button somewhere to go. The earlier page went with the old stack, which is why _view is
    // fetched again.
    _navigator->pushNamed(u"/settings"_s);
    QCoreApplication::processEvents();
    _view = qobject_cast<SettingsView *>(_navigator->currentPage());
    ASSERT_NE(_view, nullptr);
    QToolButton *back = _view->backButton();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(back->toolTip().isEmpty());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(_navigator->currentName(), u"/"_s);
    // One page left means that the screen was popped; pushing a second "/" would have given the
    // same current name.
    EXPECT_EQ(_navigator->pageCount(), 1);
}

TEST_F(SettingsScreenTest, TheFootActionIsAbsentThenInactiveThenActive)
{
    QorActionButtonsColumn *actions = _view->actions();
    EXPECT_EQ(actions->buttonCount(), 0) << "a mandatory field has no column";
    // With no button the column asks for no height, so the mapper gets that space.
    EXPECT_EQ(actions->targetHeight(), 0);

    assignMandatory();
    QCoreApplication::processEvents();
    ASSERT_EQ(actions->buttonCount(), 1);
    // One button takes the height of 65 that the page passes to the column.
    EXPECT_EQ(actions->targetHeight(), 65);
    EXPECT_EQ(actions->button(0)->label(), u"Map it"_s);
    EXPECT_TRUE(actions->button(0)->isActive());

    // An optional field added from the field grid and not yet mapped: inactive, still pressable.
    QTest::mouseClick(_view->selectorButton(), Qt::LeftButton);
    QorSelectorButton *noteButton = fieldButton(u"note"_s);
    ASSERT_NE(noteButton, nullptr);
    // "note" is offered in the grid but is not among the mappings until it is pressed.
    EXPECT_FALSE(noteButton->isSelected());
    QTest::mouseClick(noteButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return rowOf(u"note"_s) != nullptr; }));
    EXPECT_TRUE(fieldButton(u"note"_s)->isSelected());
    EXPECT_EQ(_controller->activeField(), u"note"_s);
    ASSERT_EQ(actions->buttonCount(), 1);
    // The button stays because the mandatory fields are still mapped, but "note" has no column
    // yet, so it turns inactive.
    EXPECT_FALSE(actions->button(0)->isActive());

    const bool expanded = actions->isExpanded();
    // An inactive button still opens the ingested data, since the page's press handler does not
    // ask whether the action is enabled.
    QTest::mouseClick(actions->button(0), Qt::LeftButton);
    EXPECT_EQ(_navigator->currentName(), u"/ingested_data"_s);
    EXPECT_EQ(actions->isExpanded(), expanded) << "a press leaves the column as it was";
    // The screen stayed below the page just opened, so going back shows the same view and the
    // actions pointer remains valid.
    _navigator->pop();
    QCoreApplication::processEvents();

    assign(u"note"_s, EntityTypes::transaction, u"Note"_s);
    QCoreApplication::processEvents();
    // With "note" mapped, all selected fields have a column again.
    EXPECT_TRUE(actions->button(0)->isActive());
    QTest::mouseClick(actions->button(0), Qt::LeftButton);
    EXPECT_EQ(_navigator->currentName(), u"/ingested_data"_s);
}

TEST_F(SettingsScreenTest, MapOpensTheIngestedDataOrTakesItBackFromWhereItWasOpened)
{
    assignMandatory();
    struct Case
    {
        QStringList below; // the pages under the screen
        QStringList after; // the pages once "map" is pressed
    };
    const QList<Case> cases {
        // From the file list, for a source still to be mapped: back leads to the screen.
        {{u"/"_s}, {u"/"_s, u"/settings"_s, u"/ingested_data"_s}},
        // From the ingested data's settings button: a new one in place of it, whose back
        // leads to the file list.
        {{u"/"_s, u"/ingested_data"_s}, {u"/"_s, u"/ingested_data"_s}},
    };
    for (const Case &c : cases) {
        // Clears what the previous case left and starts from the first page; the loop then stacks
        // the rest, and the screen goes on top.
        _navigator->pushNamedAndRemoveAll(c.below.constFirst());
        for (qsizetype i = 1; i < c.below.size(); ++i)
            _navigator->pushNamed(c.below.at(i));
        _navigator->pushNamed(u"/settings"_s);
        QCoreApplication::processEvents();
        // Each round opens a new screen, so the fixture's _view is of no use here.
        auto *view = qobject_cast<SettingsView *>(_navigator->currentPage());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(waitUntil([&] { return view->actions()->buttonCount() == 1; }));
        // In the first case "/" lies below the screen, so the new page is simply added. In the
        // second it is "/ingested_data", so that page and the screen are both replaced, and two
        // pages remain instead of four.
        QTest::mouseClick(view->actions()->button(0), Qt::LeftButton);
        EXPECT_EQ(_navigator->pageNames(), c.after) << c.below.join(u' ').toStdString();
        QCoreApplication::processEvents();
    }
}

} // namespace

namespace {

using Sheet = workbooks_test::HeaderSheet;

// A workbook of the given sheets, each with its header row and one row of values.
QString writeSheets(const QString &path, const std::vector<Sheet> &sheets)
{
    // Handing the path back lets a test write the file within the expression that creates its
    // source.
    workbooks_test::writeNamedHeaderSheets(path, sheets);
    return path;
}

// Gives one entry per listed header, in step with listed(), and an empty string where the model
// names no sheet.
QStringList sheetsListed(const EntryMapperView &view)
{
    const HeaderValuesModel *model = view.headerList()->headerModel();
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->data(model->index(row), HeaderValuesModel::SheetNameRole).toString();
    return out;
}

} // namespace

TEST_F(SettingsScreenTest, TheHeaderListNamesEachHeadersSheetWhereTheSheetsDiffer)
{
    _controller->setSource(MappingSource::createNew(u".xlsx"_s, u"With drivers"_s, u"3"_s,
        writeSheets(tempPath(u"drivers.xlsx"_s),
            {{"Deliveries", {u"Order"_s, u"Day"_s}}, {"Drivers", {u"Name"_s, u"Plate"_s}}})));
    settle();
    EXPECT_EQ(
        listed(*_view->mapper()), (QStringList {u"Order"_s, u"Day"_s, u"Name"_s, u"Plate"_s}));
    // The two sheets have different headers, so each of the four entries names its own sheet.
    EXPECT_EQ(sheetsListed(*_view->mapper()),
        (QStringList {u"Deliveries"_s, u"Deliveries"_s, u"Drivers"_s, u"Drivers"_s}));
    const HeaderValuesModel *model = _view->mapper()->headerList()->headerModel();
    // Row 2 is "Name", the first header of the second sheet, which shows that the tooltip follows
    // the header's sheet and not the workbook's first.
    EXPECT_EQ(
        model->data(model->index(2), Qt::ToolTipRole).toString(), u"Name (sheet \"Drivers\")"_s);

    // Sheets of one layout (one per month) are one list of columns, named as before.
    _controller->setSource(MappingSource::createNew(u".xlsx"_s, u"Months"_s, u"4"_s,
        writeSheets(tempPath(u"months.xlsx"_s),
            {{"May", {u"Order"_s, u"Day"_s}}, {"June", {u"Order"_s, u"Day"_s}}})));
    settle();
    // Both sheets still contribute their two headers, so there are four entries; only the sheet
    // names are left out.
    EXPECT_EQ(listed(*_view->mapper()).size(), 4);
    EXPECT_EQ(sheetsListed(*_view->mapper()), (QStringList {{}, {}, {}, {}}));
}

TEST_F(SettingsScreenTest, AWorkbookWhoseRowsCannotBeReadOffersNoHeaders)
{
    // A readable header row above a second row whose XML is broken.
    const QString path = tempPath(u"broken.xlsx"_s);
    writeSheets(path, {{"Deliveries", {u"Order"_s, u"Day"_s}}});
    // Row 1 is complete, while row 2 is closed by a "rowx" tag that was never opened. A reader
    // that stopped after the header row would not notice.
    static const char broken[]
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas."
          "openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\"><c r=\"A1\" "
          "t=\"inlineStr\"><is><t>Order</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>Day"
          "</t></is></c></row><row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>A-1</t></is>"
          "</c></rowx></sheetData></worksheet>";
    int error = 0;
    zip_t *zip = zip_open(path.toUtf8().constData(), 0, &error);
    ASSERT_NE(zip, nullptr);
    // The length leaves out the string's terminating null, which does not belong in the XML. The
    // final 0 tells libzip not to free the buffer, which has to last until zip_close(); being
    // static, it does.
    zip_source_t *part = zip_source_buffer(zip, broken, sizeof(broken) - 1, 0);
    // Only this sheet's part is exchanged, so the rest of the workbook stays valid. If the part
    // were not found, the lookup would give -1 and the replacement would fail the assertion.
    ASSERT_EQ(
        zip_file_replace(zip, zip_name_locate(zip, "xl/worksheets/sheet1.xml", 0), part, 0), 0);
    // libzip writes its changes when the archive is closed, so the file is broken only from here
    // on.
    ASSERT_EQ(zip_close(zip), 0);

    _controller->setSource(MappingSource::createNew(u".xlsx"_s, u"Broken"_s, u"5"_s, path));
    settle();
    // The first row could be read, yet its headers are not offered, because the rows beneath them
    // could not be imported.
    EXPECT_TRUE(listed(*_view->mapper()).isEmpty());
    EXPECT_FALSE(_controller->loadError().isEmpty());
    EXPECT_TRUE(_view->readErrorPanel()->isVisible());
    EXPECT_FALSE(_controller->hasMandatoryMapped());
}

TEST_F(SettingsScreenTest, AStoreThatCannotBeReadIsShownInsteadOfUnmappedFieldsAndAReloadReadsAgain)
{
    // Puts one assignment into the store, so that the failing reads have a row to fail on and the
    // last check has a mapping to find.
    assign(_controller->columnMappings().first().fieldName(),
        _controller->columnMappings().first().entityType(), kHeaders.first());
    settle();
    EXPECT_TRUE(_view->storeErrorText().isEmpty());

    // Every read of the column assignments now fails ("integer overflow").
    const SqliteDatabase store = await(openDatabase(ADatabaseManager::databasePath(), 1));
    // The inner expression is the smallest 64-bit integer, which has no positive counterpart, so
    // abs() fails on it. A virtual column is computed when it is read, so adding it succeeds and
    // the error comes with the later reads.
    await(store.execute(u"ALTER TABLE entityFieldMaps ADD COLUMN checked GENERATED ALWAYS AS "
                        "(abs(-9223372036854775807 - 1)) VIRTUAL"_s));
    _controller->reloadSource();
    ASSERT_TRUE(waitUntil([&] { return !_view->storeErrorText().isEmpty(); }));
    EXPECT_TRUE(_view->storeErrorText().startsWith(
        u"The stored column mappings could not be read or changed. The local store "_s))
        << _view->storeErrorText().toStdString();
    // The database's own reason has to reach the page along with the general sentence.
    EXPECT_TRUE(_view->storeErrorText().contains(u"integer overflow"_s));

    // Removing the column makes the same rows readable again without touching the assignments in
    // them.
    await(store.execute(u"ALTER TABLE entityFieldMaps DROP COLUMN checked"_s));
    _controller->reloadSource();
    settle();
    // The mappings read before the failure stay listed, so the reload has ended only when the
    // screen no longer shows the failure.
    ASSERT_TRUE(waitUntil([&] { return _view->storeErrorText().isEmpty(); }))
        << _view->storeErrorText().toStdString();
    // The assignment made at the start has outlived the failed read.
    EXPECT_TRUE(_controller->hasMapping(_controller->columnMappings().first().fieldName()));
}
