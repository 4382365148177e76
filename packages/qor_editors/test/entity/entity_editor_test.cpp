/*
 * Checks an editor that sets a searchable choice list beside rows of text fields, from the parts
 * up: row packing, the list's filter, the choices model, then the assembled editor. A fake host
 * holds choices and texts and records writes, and the model it makes reaches the editor through
 * the Scope of the root widget. A tap goes from the list to the host as a write; after a test
 * changes the host's text, it calls notifyListeners so that the editor reads it. Choices are
 * compared as objects, not by content, so tests take expected values from the list they handed in.
 */
#include <qor_editors/detail/data_value/choices_model.h>
#include <qor_editors/detail/data_value/column.h>
#include <qor_editors/detail/data_value/list_view.h>
#include <qor_editors/detail/entity_editor.h>
#include <qor_editors/editor_card.h>
#include <qor_editors/editor_text_element.h>
#include <qor_editors/notifier.h>
#include <qor_editors_test/fake_editor_host.h>

#include <qor_elements/header_field.h>
#include <qor_elements/text_search_box.h>
#include <qor_entities/json.h>
#include <qor_language/qor_language.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <view_framework/scope.h>

#include <QAbstractItemModelTester>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qor_editors;
using namespace Qt::StringLiterals;

namespace {

// Each call builds new objects, so values from two calls are different choices to the model even
// though their texts agree. "Pallet" occurs in the first and third items, which makes filtered and
// unfiltered row numbers differ after a search.
QList<DataValue> coreItems()
{
    return {
        DataValue(u"ci-1"_s, u"Euro Pallet"_s, u"euro pallet 871"_s, false),
        DataValue(u"ci-2"_s, u"Red Crate"_s, u"red crate 872"_s, false),
        DataValue(u"ci-3"_s, u"Pallet Box"_s, u"pallet box 873"_s, false),
    };
}

// Reads through the model it is given, so a filter model yields the identifiers that pass, in the
// order shown.
QStringList shownIdentifiers(const QAbstractItemModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.index(row, 0).data(DataValueChoicesModel::IdentifierRole).toString();
    return ids;
}

/// Labels as long as the application's untranslated keys make them.
class LongLabels final : public LanguageModel
{
public:
    // The loader yields an empty object and there are no locales, because translate builds its
    // answer from the key alone.
    LongLabels()
        : LanguageModel([](QLocale) -> QCoro::Task<Json> { co_return Json::object(); },
            [] { return QList<QLocale>(); })
    { }
    QString translate(const QString &key, const TranslateArgs &) const override
    {
        return u"EditorElementRelationAddRelation"_s + key;
    }
};

// The value mapper's item editor: a choice of core items for the first field, then two texts.
struct EntityWindow
{
    // Fills the host and the model first, then publishes the model on root before building the
    // editor, whose constructor takes no model and has to find it through its parent. The window
    // is shown because clicks, visibility checks and widths need a laid-out widget.
    explicit EntityWindow(int columnCount = 1, bool showHeader = true)
    {
        host.choices[EditFields::coreItem] = coreItems();
        // No core item has this text as its display value, so the editor starts with nothing
        // selected.
        host.setText(EditFields::coreItem, u"raw value"_s);
        host.setText(EditFields::name, u"raw value"_s);
        host.setText(EditFields::number, u"raw value"_s);
        model = host.makeModel();
        model->setElementFields(EditorElements::addItem,
            {EditFields::coreItem, EditFields::name, EditFields::number}, showHeader);
        Scope::of(&root)->publish<QorEditorModel>(model.get());
        auto *layout = new QVBoxLayout(&root);
        editor = new EntityEditor(EditorElements::addItem, columnCount, QString(), &root);
        layout->addWidget(editor);
        root.resize(900, 600);
        root.show();
    }

    [[nodiscard]] DataValueListView *list() const { return editor->choiceColumn()->listView(); }

    // The row counts in the filtered list as displayed, not in the host's choices. visualRect
    // answers in viewport coordinates, so the click goes to the viewport and not to the view.
    void tapRow(int row) const
    {
        QListView *view = list()->listView();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Members are destroyed in reverse order: root goes first and deletes the editor with it, then
    // the model, then the host that made it.
    FakeEditorHost host;
    std::unique_ptr<QorEditorModel> model;
    QWidget root;
    EntityEditor *editor = nullptr;
};

} // namespace

// One packing example. With {3, 3, {{2, 0}, {1, 1}}} the choice list takes one of three columns,
// so three fields fill a row of two and a row of one whose gap is one column wide.
struct EntityRowsCase
{
    // Counts the choice list's column too; the fields get the rest, but at least one.
    int columnCount;
    int fieldCount;
    // Fields per row and the gap that completes it.
    QList<std::pair<int, int>> rows;
};

class EntityEditorRows : public ::testing::TestWithParam<EntityRowsCase>
{
};

TEST_P(EntityEditorRows, GiveTheChoiceListOneColumn)
{
    const EntityRowsCase &c = GetParam();
    const QList<EditFields> all {EditFields::coreItem, EditFields::name, EditFields::number,
        EditFields::note, EditFields::phone};
    const QList<EditFields> fields = all.mid(0, c.fieldCount);

    FakeEditorHost host;
    auto model = host.makeModel();
    model->setElementFields(EditorElements::addRelation, fields);
    QWidget root;
    Scope::of(&root)->publish<QorEditorModel>(model.get());
    // Owned by root through the parent argument. The window stays hidden because only the layout's
    // structure is read.
    auto *editor = new EntityEditor(EditorElements::addRelation, c.columnCount, QString(), &root);

    // Fatal, because the loop below indexes the editor's rows by the case's rows.
    ASSERT_EQ(editor->rows().size(), c.rows.size());
    auto *column = qobject_cast<QVBoxLayout *>(editor->fieldsView()->layout());
    ASSERT_EQ(column->count(), c.rows.size());
    // Index of the first field not yet seen in a row. For {3, 0}, {2, 1} the rows are compared
    // with fields 0 to 2 and then 3 to 4.
    qsizetype next = 0;
    for (qsizetype i = 0; i < c.rows.size(); ++i) {
        const auto [count, spacer] = c.rows.at(i);
        EXPECT_EQ(editor->rows().at(i).fields, fields.mid(next, count)) << "row " << i;
        EXPECT_EQ(editor->rows().at(i).spacer, spacer) << "row " << i;
        next += count;
        // On screen: one text element per field, then a gap whose share is the missing count.
        auto *row = qobject_cast<QHBoxLayout *>(column->itemAt(int(i))->layout());
        ASSERT_NE(row, nullptr);
        int elements = 0;
        for (int k = 0; k < row->count(); ++k)
            elements += row->itemAt(k)->widget() ? 1 : 0;
        EXPECT_EQ(elements, count) << "row " << i;
        // The gap is a single layout item however many columns are missing; its stretch carries
        // the number.
        EXPECT_EQ(row->count(), count + (spacer > 0 ? 1 : 0)) << "row " << i;
        if (spacer > 0) {
            EXPECT_EQ(row->stretch(row->count() - 1), spacer) << "row " << i;
        }
    }
}

// Zero, one and two columns all end at one field per row, because the fields keep a column even
// when the list's share leaves none. No fields means no rows, not one empty row.
INSTANTIATE_TEST_SUITE_P(ColumnCounts, EntityEditorRows,
    ::testing::Values(EntityRowsCase {1, 3, {{1, 0}, {1, 0}, {1, 0}}},
        EntityRowsCase {2, 3, {{1, 0}, {1, 0}, {1, 0}}}, EntityRowsCase {3, 3, {{2, 0}, {1, 1}}},
        EntityRowsCase {4, 5, {{3, 0}, {2, 1}}}, EntityRowsCase {0, 2, {{1, 0}, {1, 0}}}, EntityRowsCase {3, 0, {}}),
    [](const auto &info) {
        // Test names must be unique, so no two cases may share both column count and field count.
        return std::to_string(info.param.columnCount) + "_columns_"
            + std::to_string(info.param.fieldCount) + "_fields";
    });

struct FilterCase
{
    const char *name;
    const char *typed;
    QStringList shown;
};

class DataValueListFilter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(DataValueListFilter, MatchesTheSearchTextIgnoringCase)
{
    DataValueListView view(DataValue::empty(), coreItems(), {});
    QAbstractItemModelTester tester(
        view.filterModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    view.show();
    // Typed key by key, so the filter also passes through each shorter prefix while the tester
    // watches the model.
    QTest::keyClicks(view.searchBox(), QString::fromUtf8(GetParam().typed));

    EXPECT_EQ(shownIdentifiers(*view.filterModel()), GetParam().shown);
    // The search box must stay when nothing matches, or the user could not undo the search.
    EXPECT_TRUE(view.searchBox()->isVisible());
    EXPECT_EQ(view.emptyEntry()->isVisible(), GetParam().shown.isEmpty());
    if (GetParam().shown.isEmpty()) {
        EXPECT_EQ(view.emptyEntry()->text(), u"editors.no_data_found"_s);
    }
}

// "873" occurs in the search text "pallet box 873" but not in the display text "Pallet Box", so
// the digits case shows which of the two is searched.
INSTANTIATE_TEST_SUITE_P(Typed, DataValueListFilter,
    ::testing::Values(FilterCase {"nothing_typed", "", {u"ci-1"_s, u"ci-2"_s, u"ci-3"_s}},
        FilterCase {"upper_case_word", "PALL", {u"ci-1"_s, u"ci-3"_s}},
        FilterCase {"words_and_number", "Crate 8", {u"ci-2"_s}},
        FilterCase {"digits", "873", {u"ci-3"_s}}, FilterCase {"no_match", "zzz", {}}),
    qor_test::CaseName());

TEST(DataValueListView, ClearingTheSearchShowsEveryChoiceAgain)
{
    DataValueListView view(DataValue::empty(), coreItems(), {});
    view.show();
    QTest::keyClicks(view.searchBox(), u"zzz"_s);
    // Without this, the checks after clearing could pass on a filter that did nothing.
    ASSERT_EQ(view.filterModel()->rowCount(), 0);
    view.searchBox()->clearSearch();
    EXPECT_EQ(view.filterModel()->rowCount(), 3);
    EXPECT_FALSE(view.emptyEntry()->isVisible());
}

// An empty choice list differs from a search without a match: the search box goes as well, and the
// text key is another one.
TEST(DataValueListView, WithoutChoicesShowsOnlyTheNoDataEntry)
{
    DataValueListView view(DataValue::empty(), {}, {});
    view.show();
    EXPECT_FALSE(view.searchBox()->isVisible());
    EXPECT_FALSE(view.listView()->isVisible());
    EXPECT_TRUE(view.emptyEntry()->isVisible());
    EXPECT_EQ(view.emptyEntry()->text(), u"editors.no_data_available"_s);
}

TEST(DataValueChoicesModel, ResetsOnlyForOtherChoicesAndRepaintsOnlyTheSelectionRows)
{
    DataValueChoicesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QList<DataValue> choices = coreItems();
    EXPECT_TRUE(model.setChoices(choices));

    // The spies start after the first fill, so its reset is not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(model.setChoices(choices));
    // A fresh list holding the same entities is the same choice list.
    EXPECT_FALSE(model.setChoices(QList<DataValue>(choices.begin(), choices.end())));
    EXPECT_EQ(resets.count(), 0);

    model.setSelected(choices.at(1));
    EXPECT_EQ(model.selectedRow(), 1);
    model.setSelected(choices.at(2));
    EXPECT_EQ(model.selectedRow(), 2);
    // First row 1 lit, then row 1 unlit and row 2 lit: three one-row changes.
    ASSERT_EQ(changes.count(), 3);
    // Arguments 0 and 1 are the top left and bottom right index; equal ones mean a range of one
    // cell.
    for (const QList<QVariant> &change : std::as_const(changes))
        EXPECT_EQ(change.at(0).toModelIndex(), change.at(1).toModelIndex());
    // Selection is by identity: an equal-looking copy is another value.
    model.setSelected(DataValue(u"ci-3"_s, u"Pallet Box"_s, u"pallet box 873"_s, false));
    EXPECT_EQ(model.selectedRow(), -1);

    // One replaced entity is enough to make another list, even though its texts are unchanged.
    QList<DataValue> other = choices;
    other[0] = DataValue(u"ci-9"_s, u"Euro Pallet"_s, u"euro pallet 871"_s, false);
    EXPECT_TRUE(model.setChoices(other));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.choice(0).identifier(), u"ci-9"_s);
    // A row past the end gives the shared empty value.
    EXPECT_TRUE(model.choice(7).isSameObject(DataValue::empty()));
}

TEST(EntityEditor, ATappedChoiceReachesTheHostAndShowsSelectedKeepingTheSearch)
{
    EntityWindow window;
    DataValueListView *list = window.list();
    const QList<DataValue> choices = window.host.choices.at(EditFields::coreItem);
    // The first field still holds the raw value: nothing is selected.
    EXPECT_EQ(list->choicesModel()->selectedRow(), -1);

    QSignalSpy resets(list->choicesModel(), &QAbstractItemModel::modelReset);
    const QList<EditorTextElement *> texts
        = window.editor->fieldsView()->findChildren<EditorTextElement *>();
    ASSERT_EQ(texts.size(), 3);
    // The search drops ci-2, so visible row 1 is ci-3, which is row 2 of the full list. Mixing up
    // the two numberings would write the wrong item.
    QTest::keyClicks(list->searchBox(), u"pallet"_s);
    ASSERT_EQ(shownIdentifiers(*list->filterModel()), (QStringList {u"ci-1"_s, u"ci-3"_s}));
    window.tapRow(1);

    ASSERT_EQ(window.host.writes.size(), 1);
    const FakeEditorHost::Write &write = window.host.writes.constFirst();
    EXPECT_EQ(write.element, EditorElements::addItem);
    EXPECT_EQ(write.field, EditFields::coreItem);
    ASSERT_TRUE(std::holds_alternative<DataValue>(write.value));
    EXPECT_TRUE(std::get<DataValue>(write.value).isSameObject(choices.at(2)));

    // The host copies the chosen display value into the first field, as the value mapper does.
    window.host.setText(EditFields::coreItem, u"Pallet Box"_s);
    // Makes the editor look up its selection again from the host's new text.
    window.model->notifyListeners();
    EXPECT_EQ(list->choicesModel()->selectedRow(), 2);
    EXPECT_EQ(list->searchController()->text(), u"pallet"_s);
    EXPECT_EQ(list->filterModel()->rowCount(), 2);
    // The model's notifications never rebuilt the rows: the choices are the same list, and the
    // text fields are the same widgets.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(window.editor->fieldsView()->findChildren<EditorTextElement *>(), texts);
}

TEST(EntityEditor, ChoicesAndFieldsShareTheWidthEvenWhenALabelIsWiderThanItsHalf)
{
    EntityWindow window;
    LongLabels language;
    Scope::of(&window.root)->publish<LanguageModel>(&language);
    // Lets the labels pick up the language, which was published after the editor was built.
    window.model->notifyListeners();
    // Narrower than the fields' labels would like, as beside other columns of a screen.
    window.root.layout()->setSizeConstraint(QLayout::SetNoConstraint);
    window.root.resize(420, 600);
    // The new size reaches the layout through events, so they run before the widths are read.
    QCoreApplication::processEvents();
    const int choices = window.editor->choiceColumn()->width();
    const int fields = window.editor->fieldsView()->width();
    EXPECT_GT(choices, 0);
    // Two pixels of slack allow for rounding when the width is halved.
    EXPECT_LE(std::abs(choices - fields), 2) << choices << " against " << fields;
}

TEST(EntityEditor, SaveStoresTheElementEvenWithNothingChosenAndTheHeaderFollowsTheModel)
{
    // This window publishes no language, so the titles below are the bare keys.
    EntityWindow window(1, false);
    EXPECT_TRUE(window.editor->card()->isHeaderHidden());
    EXPECT_FALSE(window.editor->card()->header()->isVisible());
    EXPECT_EQ(window.editor->card()->title(), u"editor_element.addItem_details"_s);
    EXPECT_EQ(window.editor->createTitle()->text(), u"editor_element.addItem_create"_s);

    QTest::mouseClick(window.editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(window.host.storedElements, QList<EditorElements> {EditorElements::addItem});
    // Saving stores the element as a whole; with nothing chosen, no field value may be written on
    // the way.
    EXPECT_TRUE(window.host.writes.isEmpty());
}
