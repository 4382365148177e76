/*
 * Drives the rows of the value mapping screen as a user would, by clicks, keys and choices, and
 * checks the resulting state in the values controller and what each row then shows. The fixture
 * loads a column of raw values into a controller and publishes it with the application data on a
 * host widget; rows made under that host work on the shared controller and candidates. A row holds
 * either a selector or an inline editor, depending on the state of its value. Later tests cover
 * the editor's keyboard handling and the layout of text in other directions, for which the helpers
 * measure glyphs and pixels.
 */
#include "value_mappers/editor_data_builder.h"
#include "value_mappers/value_candidates_model.h"
#include "value_mappers/value_mapper_editor.h"
#include "value_mappers/value_mapper_element.h"
#include "value_mappers/value_mapper_selector.h"

#include "value_mappers_fixture.h"

#include "import/imported_cells.h"
#include "import/mapped_values_controller.h"

#include <local_data/mapping_source.h>
#include <qor_editors/detail/entity_editor.h>
#include <qor_editors/notifier.h>
#include <qor_inputs/searchable_dropdown.h>
#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <tuple>
#include <utility>

using testing_support::await;

namespace {

/// One field's values controller over a column of raw values, published with the application
/// data above a host the rows are placed in, as the details page does.
class ValueMapperViews : public ::testing::Test
{
protected:
    // Must run before row() or stateOf(). It can be called again within a test: the controller and
    // the host are then replaced, and row pointers from the earlier call are dead, since the old
    // host deletes its children.
    void make(const QString &field, const QStringList &rawValues,
        std::map<QString, DataValue> prefills = {})
    {
        fillAppData(appData);
        column = ColumnMapping(field, mappingTypeOf(field, EntityTypes::transaction),
            EntityTypes::transaction, 1, u"Column"_s);
        ImportedValues values;
        // The cell with the column's name takes row 0, so rawValues[0] lands on row 1.
        values.append(ImportedValue(u"Column"_s, 1, 0, true));
        for (int row = 0; row < rawValues.size(); ++row)
            values.append(ImportedValue(rawValues[row], 1, row + 1, false));
        cells = ImportedCells::build(values);
        controller = std::make_unique<MappedValuesController>([this] { return column; },
            [this] { return cells; }, [] { return MappingSource::placeholder(); },
            [] { return false; }, nullptr);
        // Set before the values are loaded, so that a text found in prefills can come out of the
        // load as prefilled; any other text gets the empty entity. The map is captured by copy
        // because the parameter ends with make().
        controller->getEntityDataValue = [prefills](const QString &text) {
            const auto found = prefills.find(text);
            return found == prefills.end() ? DataValue::empty() : found->second;
        };
        // Waits for the load to finish, so tests can read states straight after make().
        await(controller->loadValues());

        // The search texts hold words missing from the shown names and mix their case, which lets
        // the search test tell the two apart. The positions matter as well: tests refer to L1, L2
        // and L3 as candidates 0, 1 and 2.
        candidates.setCandidates({DataValue(u"L1"_s, u"Harbor"_s, u"acme trading harbor"_s, true),
            DataValue(u"L2"_s, u"North Depot"_s, u"Borealis north depot"_s, true),
            DataValue(u"L3"_s, u"South Yard"_s, u"borealis SOUTH yard"_s, true)});

        host = std::make_unique<QWidget>();
        host->resize(900, 400);
        // Published before any row exists, because rows are built under this host and find the
        // controller and the data through it. The scope is given plain pointers; the fixture keeps
        // ownership.
        Scope::of(host.get())->publish<MappedValuesController>(controller.get());
        Scope::of(host.get())->publish<AppDataModelInterface>(&appData);
    }

    // The host owns the row through the Qt parent link. A test that wants it gone sooner deletes
    // it, which also takes it off the host.
    ValueMapperElement *row(const QString &rawValue)
    {
        auto *element = new ValueMapperElement(rawValue, &candidates, host.get());
        host->show();
        return element;
    }

    ValueMapStates stateOf(const QString &rawValue) const
    {
        return controller->getMappedValue(rawValue).state();
    }

    // Members are destroyed in reverse order, so the host and its rows go first, while the
    // candidates, the controller and the application data they use are still alive. Keep host
    // last.
    FixtureAppData appData;
    ColumnMapping column = ColumnMapping::placeholder();
    ImportedCellsPointer cells;
    std::unique_ptr<MappedValuesController> controller;
    ValueCandidatesModel candidates;
    std::unique_ptr<QWidget> host;
};

// The first three are clicks on the row's buttons; choose picks the first candidate through the
// selector without opening its list.
enum class Press { state, remove, edit, choose };

struct PressCase
{
    const char *name;
    ValueMapStates from;
    Press press;
    ValueMapStates to;
};

// GoogleTest finds this overload by argument type and prints it with a failing case. The press
// appears as its number: unset_remove reads "unset press 1 -> ignored".
void PrintTo(const PressCase &c, std::ostream *os)
{
    *os << enumName(c.from).toStdString() << " press " << int(c.press) << " -> "
        << enumName(c.to).toStdString();
}

class ValueMapperStateButtons : public ValueMapperViews,
                                public ::testing::WithParamInterface<PressCase>
{
};

TEST_P(ValueMapperStateButtons, MoveTheValueAsTheRowShows)
{
    const PressCase &c = GetParam();
    // The suggestion is L2 while choose(0) takes L1, so the final check can tell a confirmed
    // suggestion from a chosen candidate.
    std::map<QString, DataValue> prefills;
    if (c.from == ValueMapStates::prefilled)
        prefills.emplace(u"acme"_s, DataValue(u"L2"_s, u"North Depot"_s, u"north"_s, true));
    make(u"sender"_s, {u"acme"_s}, prefills);
    const ValueMapping loaded = controller->getMappedValue(u"acme"_s);
    // Unset and prefilled are what loading itself produces, so they need no step here; the other
    // states are set through the controller.
    switch (c.from) {
    case ValueMapStates::unset:
        break;
    case ValueMapStates::prefilled:
        break;
    case ValueMapStates::selected:
        // Selects L1, which is also what the last check expects in the cases where a selected
        // value stays selected.
        controller->setSelectedValue(loaded, candidates.candidateAt(0));
        break;
    case ValueMapStates::ignored:
        controller->ignoreValue(loaded);
        break;
    case ValueMapStates::editing:
        controller->editValue(loaded);
        break;
    }
    ASSERT_EQ(stateOf(u"acme"_s), c.from);

    // Made after the state is set, so the row has to pick up an existing state when built, and
    // after the press follow a change.
    ValueMapperElement *element = row(u"acme"_s);
    ASSERT_NE(element->editButton(), nullptr);
    EXPECT_EQ(element->editor() != nullptr, c.from == ValueMapStates::editing);
    EXPECT_EQ(element->selector() != nullptr, c.from != ValueMapStates::editing);
    switch (c.press) {
    case Press::state:
        // A disabled button ignores the click. That is how a case whose state must not change can
        // pass with the same code as the others.
        QTest::mouseClick(element->stateButton(), Qt::LeftButton);
        break;
    case Press::remove:
        QTest::mouseClick(element->deleteButton(), Qt::LeftButton);
        break;
    case Press::edit:
        QTest::mouseClick(element->editButton(), Qt::LeftButton);
        break;
    case Press::choose:
        // While a value is being edited there is no selector, which is why the table has no choose
        // case for editing.
        ASSERT_NE(element->selector(), nullptr);
        element->selector()->choose(0);
        break;
    }
    EXPECT_EQ(stateOf(u"acme"_s), c.to);
    // Read right after the press, with no event loop between, so the swap between editor and
    // selector must happen within the change of state.
    EXPECT_EQ(element->editor() != nullptr, c.to == ValueMapStates::editing);
    if (c.to == ValueMapStates::selected) {
        // Confirming keeps the suggestion (L2); choosing takes the chosen one (L1).
        const bool confirmed = c.from == ValueMapStates::prefilled && c.press == Press::state;
        EXPECT_EQ(controller->getMappedValue(u"acme"_s).mappedEntity().identifier(),
            confirmed ? u"L2"_s : u"L1"_s);
    }
}

using S = ValueMapStates;
// Five states by four presses, less choosing while editing, gives 19 cases. A new state or button
// needs its own row or column here.
INSTANTIATE_TEST_SUITE_P(Table, ValueMapperStateButtons,
    ::testing::Values(PressCase {"unset_state", S::unset, Press::state, S::unset},
        PressCase {"unset_remove", S::unset, Press::remove, S::ignored},
        PressCase {"unset_edit", S::unset, Press::edit, S::editing},
        PressCase {"unset_choose", S::unset, Press::choose, S::selected},
        PressCase {"prefilled_state", S::prefilled, Press::state, S::selected},
        PressCase {"prefilled_remove", S::prefilled, Press::remove, S::ignored},
        PressCase {"prefilled_edit", S::prefilled, Press::edit, S::prefilled},
        PressCase {"prefilled_choose", S::prefilled, Press::choose, S::selected},
        PressCase {"selected_state", S::selected, Press::state, S::selected},
        PressCase {"selected_remove", S::selected, Press::remove, S::ignored},
        PressCase {"selected_edit", S::selected, Press::edit, S::selected},
        PressCase {"selected_choose", S::selected, Press::choose, S::selected},
        PressCase {"ignored_state", S::ignored, Press::state, S::ignored},
        PressCase {"ignored_remove", S::ignored, Press::remove, S::ignored},
        PressCase {"ignored_edit", S::ignored, Press::edit, S::editing},
        PressCase {"ignored_choose", S::ignored, Press::choose, S::selected},
        PressCase {"editing_state", S::editing, Press::state, S::editing},
        PressCase {"editing_remove", S::editing, Press::remove, S::editing},
        // Nothing was created in the editor, so there is nothing to save.
        PressCase {"editing_edit", S::editing, Press::edit, S::editing}),
    qor_test::CaseName());

TEST_F(ValueMapperViews, OnlyEntityIdFieldsOfferEditingAndIgnoringChangesTheHint)
{
    make(u"status"_s, {u"done"_s});
    ValueMapperElement *status = row(u"done"_s);
    EXPECT_EQ(status->editButton(), nullptr);

    // Builds everything anew for another field; the status row above belonged to the old host and
    // must not be used from here on.
    make(u"receiver"_s, {u"acme"_s});
    ValueMapperElement *receiver = row(u"acme"_s);
    ASSERT_NE(receiver->editButton(), nullptr);
    controller->setSelectedValue(controller->getMappedValue(u"acme"_s), candidates.candidateAt(1));
    SearchableDropdown *dropdown = receiver->selector()->dropdown();
    EXPECT_EQ(dropdown->currentText(), u"acme -> North Depot"_s);
    // A selected value cannot be edited directly. Ignoring it, as done next, makes the edit button
    // available again.
    EXPECT_FALSE(receiver->editButton()->isEnabled());

    QTest::mouseClick(receiver->deleteButton(), Qt::LeftButton);
    // The ignored value leaves the field's text empty and is named in the hint instead, so the old
    // entity no longer shows.
    EXPECT_EQ(dropdown->currentText(), QString());
    EXPECT_EQ(dropdown->hint(), u"not using acme"_s);
    EXPECT_FALSE(receiver->deleteButton()->isEnabled());
    EXPECT_TRUE(receiver->editButton()->isEnabled());
}

/// How near the nearest pixel of the button as drawn comes to `colour` (sum of the channel
/// differences).
int nearestTo(QToolButton *button, const QColor &colour)
{
    // Takes the smallest difference over all pixels, since the edges of an icon blend with the
    // background and a single fully covered pixel is enough. For the green 4c af 50 (76, 175, 80),
    // a pixel of (80, 170, 80) gives 4 + 5 + 0 = 9, which passes a limit of 12.
    const QImage drawn = button->grab().toImage();
    int nearest = std::numeric_limits<int>::max();
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            nearest = std::min(nearest,
                std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue()));
        }
    }
    return nearest;
}

// Only the pre-filled mark acts, yet each icon of a row is a sign the user reads: its colour
// says what the value is and whether the button acts, and none is dimmed beyond it.
TEST_F(ValueMapperViews, RowIconsAreDrawnInTheirFullColour)
{
    make(u"sender"_s, {u"done"_s, u"open"_s, u"gone"_s});
    // Sets up one row of each kind: "done" is selected, "gone" is ignored and "open" stays unset.
    controller->setSelectedValue(controller->getMappedValue(u"done"_s), candidates.candidateAt(0));
    controller->ignoreValue(controller->getMappedValue(u"gone"_s));
    const QColor disabled = currentTheme(host.get()).disabledColor;
    ValueMapperElement *done = row(u"done"_s);
    ValueMapperElement *open = row(u"open"_s);
    ValueMapperElement *gone = row(u"gone"_s);
    QApplication::processEvents();
    const std::tuple<const char *, QToolButton *, QColor> icons[] = {
        {"selected mark", done->stateButton(), QColor(0x4c, 0xaf, 0x50)},
        {"open mark", open->stateButton(), QColor(0xff, 0x98, 0x00)},
        {"ignored mark", gone->stateButton(), disabled},
        {"edit of a selected value", done->editButton(), disabled},
        {"delete of an ignored value", gone->deleteButton(), disabled},
    };
    for (const auto &[what, button, colour] : icons) {
        ASSERT_NE(button, nullptr) << what;
        // The button must be disabled for the colour check to mean something: it is the disabled
        // look that could come out dimmed.
        ASSERT_FALSE(button->isEnabled()) << what;
        EXPECT_LT(nearestTo(button, colour), 12) << what;
    }
}

TEST_F(ValueMapperViews, SearchMatchesTheCandidatesSearchTextInAnyCaseAndClosingClearsIt)
{
    make(u"sender"_s, {u"acme"_s});
    // Watches the candidates model for broken model rules for the rest of the test.
    QAbstractItemModelTester tester(&candidates);
    ValueMapperSelector *selector = row(u"acme"_s)->selector();
    EXPECT_EQ(selector->dropdown()->hint(), u"no value selected for acme"_s);
    // The list is opened first because the search field is looked up in the opened dropdown.
    selector->openList();
    QLineEdit *search = selector->dropdown()->searchEdit();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->placeholderText(), u"Search QOR sender field to match \"acme\" "_s);

    QTest::keyClicks(search, u"bOrEaLiS"_s);
    QSortFilterProxyModel *shown = selector->dropdown()->filterModel();
    // Typed in mixed case, "borealis" matches the search texts of L2 and L3, which themselves
    // differ in case.
    ASSERT_EQ(shown->rowCount(), 2);
    EXPECT_EQ(shown->index(0, 0).data().toString(), u"North Depot"_s);
    // keyClicks adds to the text already there, so the field is emptied before each new search.
    search->clear();
    QTest::keyClicks(search, u"south"_s);
    ASSERT_EQ(shown->rowCount(), 1);
    EXPECT_EQ(shown->index(0, 0).data().toString(), u"South Yard"_s);
    // Matching is on the search text, not on the shown name alone.
    search->clear();
    // Of the three candidates, "acme" occurs in the search text of L1 alone, and its shown name is
    // "Harbor".
    QTest::keyClicks(search, u"ACME"_s);
    EXPECT_EQ(shown->rowCount(), 1);

    selector->dropdown()->hidePopup();
    selector->openList();
    EXPECT_EQ(selector->dropdown()->searchEdit()->text(), QString());
    EXPECT_EQ(shown->rowCount(), 3);
}

TEST_F(ValueMapperViews, SavingAnEnteredRelationSelectsItsNewLocation)
{
    make(u"sender"_s, {u"Nova"_s, u"Nova Dock"_s});
    // The field's candidates as the details page reads them: every location of the data.
    candidates.follow(&appData, [this] {
        // Computed from the application data at each call, so a location stored while the row is
        // open can turn up among the candidates.
        QList<DataValue> locations;
        for (const Relation &relation : appData.getRelations(true)) {
            for (const Location &location : relation.company().locations())
                locations.append(
                    DataValue(location.id(), location.name(), location.name().toLower(), true));
        }
        return locations;
    });
    ValueMapperElement *element = row(u"Nova"_s);
    QTest::mouseClick(element->editButton(), Qt::LeftButton);
    ASSERT_EQ(stateOf(u"Nova"_s), ValueMapStates::editing);
    ASSERT_NE(element->editor(), nullptr);
    // The editor exists as soon as the state changes, but its builder may come later through the
    // event loop, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return element->editor()->builder() != nullptr; }));
    EditorDataBuilder *builder = element->editor()->builder();
    EXPECT_EQ(element->editor()->model()->getElementFields(EditorElements::addRelation),
        builder->getFields());
    auto *entityEditor = element->editor()->findChild<qor_editors::EntityEditor *>();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return entityEditor != nullptr && entityEditor->saveButton() != nullptr; }));

    // Saving the row before anything was created keeps the value open.
    EXPECT_FALSE(element->editButton()->isEnabled());
    // click() does nothing on a disabled button, so the value must still be in editing afterwards.
    element->editButton()->click();
    EXPECT_EQ(stateOf(u"Nova"_s), ValueMapStates::editing);

    // Changes the name field alone; the relation field keeps the raw "Nova". That is why the
    // stored company is "Nova" and its location "Dock 9".
    std::get<qor_editors::TextControllerHandle>(
        builder->getData(EditorElements::addRelation, EditFields::name))
        ->setText(u"Dock 9"_s);
    // Saving takes two steps: the inner editor's button stores the relation and creates the
    // entity, then the row's own edit button, enabled by that, selects it for the value.
    QTest::mouseClick(entityEditor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(builder->createdEntity().isNotEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return element->editButton()->isEnabled(); }));

    QTest::mouseClick(element->editButton(), Qt::LeftButton);
    const ValueMapping saved = controller->getMappedValue(u"Nova"_s);
    EXPECT_EQ(saved.state(), ValueMapStates::selected);
    EXPECT_TRUE(saved.isValid());
    const Relation stored = appData.getRelations(true).constLast();
    EXPECT_EQ(stored.company().name(), u"Nova"_s);
    EXPECT_EQ(saved.mappedEntity().identifier(), stored.company().locations().constFirst().id());
    EXPECT_EQ(saved.mappedEntity().displayValue(), u"Dock 9"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return element->editor() == nullptr && element->selector() != nullptr; }));
    // The new location is among the field's candidates: this row shows it as chosen, and
    // another row can take it without the page being opened again.
    EXPECT_EQ(element->selector()->dropdown()->currentText(), u"Nova -> Dock 9"_s);
    // A row of the candidates model, which is what choose() takes. It has to be found again by
    // identifier because the new location changed the list.
    const int created = candidates.rowOf(saved.mappedEntity().identifier());
    ASSERT_GE(created, 0);
    ValueMapperElement *other = row(u"Nova Dock"_s);
    other->selector()->choose(created);
    EXPECT_EQ(controller->getMappedValue(u"Nova Dock"_s).mappedEntity().identifier(),
        saved.mappedEntity().identifier());
    EXPECT_EQ(other->selector()->dropdown()->currentText(), u"Nova Dock -> Dock 9"_s);
}

TEST_F(ValueMapperViews, EscapeLeavesTheInlineEditorForTheStateBeforeIt)
{
    make(u"sender"_s, {u"Nova"_s, u"Nova Dock"_s});
    // The order matters: the first pass relies on the value still being unset after loading, and
    // its Escape must put it back before the second pass ignores it.
    for (const ValueMapStates before : {ValueMapStates::unset, ValueMapStates::ignored}) {
        ValueMapperElement *element = row(u"Nova"_s);
        // A row made after the host is shown shows only when told to.
        element->show();
        if (before == ValueMapStates::ignored)
            controller->ignoreValue(controller->getMappedValue(u"Nova"_s));
        ASSERT_EQ(stateOf(u"Nova"_s), before);
        QTest::mouseClick(element->editButton(), Qt::LeftButton);
        ASSERT_EQ(stateOf(u"Nova"_s), ValueMapStates::editing);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return element->editor() && element->editor()->findChild<QLineEdit *>(); }));
        // Escape where the user types, in one of the editor's fields.
        auto *field = element->editor()->findChild<QLineEdit *>();
        // Sent to the line edit itself, so the key has to work from within a field and not just on
        // the row.
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(stateOf(u"Nova"_s), before) << "Escape cancels the entry";
        EXPECT_EQ(element->editor(), nullptr);
        EXPECT_NE(element->selector(), nullptr);
        // Removed so that the next pass has a single row for the value.
        delete element;
    }
}

// The keys the user presses go where the focus is, or to the window when nothing has it.
void pressKey(QWidget *window, Qt::Key key)
{
    // focusWidget() is null when nothing has the focus. Sending the key to a fixed field instead
    // would hide an entry that opened without the keyboard in it.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, key);
}

// The pencil opens the entry with the keyboard in it: Escape leaves it without a click into a
// field first (the pencil takes no focus, and the keys went to the window), and so does the
// cancel shown beside it; the value goes back to unset and nothing is stored.
TEST_F(ValueMapperViews, TheOpenedEntryLeavesByEscapeAndByItsCancel)
{
    // Content opens an item entry and sender a relation entry, so both kinds of editor are
    // covered.
    for (const QString &field : {u"content"_s, u"sender"_s}) {
        SCOPED_TRACE(field.toStdString());
        make(field, {u"Gizmo"_s});
        ValueMapperElement *element = row(u"Gizmo"_s);
        element->show();
        // A widget can hold the keyboard focus only in an active window, so the focus check below
        // depends on this wait.
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        EXPECT_FALSE(element->cancelButton()->isVisible()) << "no entry, no cancel";

        // Both passes use the same row, so the second also shows that an entry can be opened again
        // after Escape.
        for (const bool byEscape : {true, false}) {
            QTest::mouseClick(element->editButton(), Qt::LeftButton);
            ASSERT_EQ(stateOf(u"Gizmo"_s), ValueMapStates::editing);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return element->editor() && element->editor()->findChild<QLineEdit *>(); }));
            // The focus may arrive after the fields do, so it is waited for. Any widget inside the
            // editor counts.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return element->editor()
                    && element->editor()->isAncestorOf(QApplication::focusWidget());
            })) << "the opened entry has no keyboard";
            ASSERT_TRUE(element->cancelButton()->isVisible());
            ASSERT_TRUE(element->cancelButton()->isEnabled());
            if (byEscape)
                pressKey(host.get(), Qt::Key_Escape);
            else
                QTest::mouseClick(element->cancelButton(), Qt::LeftButton);
            EXPECT_EQ(stateOf(u"Gizmo"_s), ValueMapStates::unset) << "by Escape: " << byEscape;
            EXPECT_EQ(element->editor(), nullptr);
            EXPECT_NE(element->selector(), nullptr);
            EXPECT_FALSE(element->cancelButton()->isVisible());
        }
        EXPECT_EQ(appData.persistCalls, 0);
        delete element;
    }
}

// The font the closed field draws its text in.
QFont fieldFont(const QWidget *field)
{
    // The measurements below hold only while this is the font the closed field draws with; change
    // both together.
    return currentTheme(field).textTheme.bodyMedium.font;
}

// Where the glyphs of text[from, from + length) fall on the one line the text is laid out in,
// in the direction the widget paints.
QRectF glyphsOf(const QString &text, qsizetype from, qsizetype length, const QWidget *widget)
{
    QTextLayout layout(text, fieldFont(widget));
    QTextOption option;
    // The base direction decides where neutral characters such as the arrow fall, so it has to be
    // the widget's own and not one guessed from the text.
    option.setTextDirection(widget->layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough that the texts measured here are not cut or squeezed into the field's real
    // width.
    line.setLineWidth(10000);
    layout.endLayout();
    // One range can be split into several runs, for instance by direction or by a fallback font,
    // so their boxes are joined. Overlap between two such boxes shows that parts of the row were
    // mixed.
    QRectF where;
    for (const QGlyphRun &run : line.glyphRuns(int(from), int(length)))
        where = where.united(run.boundingRect());
    return where;
}

// The text lies within one line of the closed field, as the field draws it.
bool fitsOneLine(const QString &text, const QWidget *field)
{
    const QFontMetrics metrics(fieldFont(field));
    // A line break in the text makes this box taller. With a font height and line spacing of 16
    // the limit is 24: one line of 16 passes, two lines of 32 do not.
    const QRect drawn = metrics.boundingRect(
        QRect(0, 0, 10000, field->height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    // A line of a fallback font (another script's) may stand taller, never by half a line.
    return drawn.height() < metrics.height() + metrics.lineSpacing() / 2;
}

// One raw value that could disturb its row; the description is printed with a failing check.
struct AwkwardValue
{
    const char *what;
    QString raw;
    // The candidate it is mapped to.
    int candidate;
};

// A value in another direction, or with a direction control, or of several lines, stays within
// its part of the row: the row reads "raw -> entity" from the left, on one line, and the value
// stored is the one read.
TEST_F(ValueMapperViews, AValueInAnotherDirectionOrOfSeveralLinesKeepsItsRowInOrderOnOneLine)
{
    // By shownValue, the lone U+2069 is dropped because no isolate is open, and the whole is
    // wrapped in an isolate that also ends the override. CR LF becomes one return mark, not two,
    // and the line break cases get no isolate, as nothing in them turns the direction.
    const QList<AwkwardValue> values {
        {"a right-to-left override", u"\u202EHarbor Rotterdam"_s, 1},
        {"a right-to-left mark", u"\u200FHarbor Rotterdam"_s, 1},
        {"right-to-left letters, to an entity of such letters", u"\u05E0\u05DE\u05DC"_s, 3},
        {"a close of an isolate it never opened", u"Harbor\u2069\u202E Rotterdam"_s, 1},
        {"a line feed", u"Harbor\nRotterdam"_s, 1},
        {"a carriage return and a line feed", u"Harbor\r\nRotterdam"_s, 1},
    };
    QStringList raws;
    for (const AwkwardValue &value : values)
        raws << value.raw;
    make(u"receiver"_s, raws);
    // Replaces the list set by make(), so it must come after it. The fourth entry, index 3, has a
    // right-to-left name for the case that needs text of that kind on both sides of the arrow.
    candidates.setCandidates({DataValue(u"L1"_s, u"Harbor"_s, u"harbor"_s, true),
        DataValue(u"L2"_s, u"North Depot"_s, u"north depot"_s, true),
        DataValue(u"L3"_s, u"South Yard"_s, u"south yard"_s, true),
        DataValue(u"L4"_s, u"\u05E0\u05DE\u05DC \u05E6\u05E4\u05D5\u05DF"_s, u"north"_s, true)});
    // Hides the fixture's member of the same name within this test; the controller's callback
    // still reads the member.
    auto *column = new QVBoxLayout(host.get());
    // The height of an ordinary row is the measure for the others. The row is deleted at once, so
    // it takes no place in the layout.
    const int oneLine = [this] {
        const std::unique_ptr<ValueMapperElement> plain(row(u"plain"_s));
        return plain->sizeHint().height();
    }();
    for (const AwkwardValue &value : values) {
        ValueMapperElement *element = row(value.raw);
        column->addWidget(element);
        SearchableDropdown *field = element->selector()->dropdown();
        // Nothing chosen yet: the hint names the value.
        EXPECT_TRUE(fitsOneLine(field->hint(), field))
            << value.what << ": " << field->hint().toStdString();
        EXPECT_TRUE(fitsOneLine(
            element->selector()->searchHintFor(controller->getMappedValue(value.raw)), field))
            << value.what;

        const DataValue entity = candidates.candidateAt(value.candidate);
        controller->setSelectedValue(controller->getMappedValue(value.raw), entity);
        const QString shown = field->currentText();
        EXPECT_TRUE(fitsOneLine(shown, field)) << value.what << ": " << shown.toStdString();
        // Must be above zero, as the raw value stands before the arrow; this index also ends the
        // raw part measured below.
        const qsizetype arrow = shown.indexOf(u" -> "_s);
        ASSERT_GT(arrow, 0) << value.what;
        // Searched from the end and required to lie after the arrow, so a raw value holding the
        // same words is not taken for the entity.
        const qsizetype display = shown.lastIndexOf(entity.displayValue());
        ASSERT_GT(display, arrow) << value.what;
        const QRectF rawGlyphs = glyphsOf(shown, 0, arrow, field);
        // The length 4 covers the arrow with a space on each side.
        const QRectF arrowGlyphs = glyphsOf(shown, arrow, 4, field);
        const QRectF entityGlyphs = glyphsOf(shown, display, entity.displayValue().size(), field);
        // Half a pixel is allowed for rounding. Together the two checks put the parts from left to
        // right as raw value, arrow, entity, whatever direction each reads in.
        EXPECT_LE(rawGlyphs.right(), arrowGlyphs.left() + 0.5) << value.what;
        EXPECT_LE(arrowGlyphs.right(), entityGlyphs.left() + 0.5) << value.what;
        // The marks and isolates belong to the shown text alone; the controller must still hold
        // the raw value exactly as it was read.
        EXPECT_EQ(controller->getMappedValue(value.raw).rawValue(), value.raw) << value.what;
        // The row keeps the height of one line.
        EXPECT_EQ(element->sizeHint().height(), oneLine) << value.what;
    }
    host->resize(700, 330);
    host->show();
    QApplication::processEvents();
    // Saves a picture of the rows for a person to look at; no check depends on it.
    QDir().mkpath(u"/tmp/shots-candidates"_s);
    host->grab().save(u"/tmp/shots-candidates/value-rows.png"_s);
}

} // namespace
