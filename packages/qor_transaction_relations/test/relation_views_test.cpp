// The address chooser on screen: what each block shows for the model's state, taps through
// company and location, the shared search, and the details form storing what is typed.
#include "relations_fixture.h"

#include <qor_transaction_relations/company_location.h>
#include <qor_transaction_relations/create_relation.h>
#include <qor_transaction_relations/data_value_column.h>
#include <qor_transaction_relations/data_value_list_view.h>
#include <qor_transaction_relations/edit_relation.h>
#include <qor_transaction_relations/edit_relation_nested.h>
#include <qor_transaction_relations/header_row.h>
#include <qor_transaction_relations/qor_relation_detail.h>
#include <qor_transaction_relations/selection_row.h>

#include <qor_editors/detail/data_value/choices_model.h>
#include <qor_editors/editor.h>
#include <qor_editors_test/marking_language_model.h>
#include <qor_elements/custom_expansion_controller.h>
#include <qor_elements/custom_expansion_field.h>
#include <qor_inputs/qor_textfield.h>
#include <qor_inputs/text_editing_controller.h>
#include <view_framework/scope.h>

#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace relations_test;
using namespace qor_transaction_relations;

namespace {

// Clicks a shown row of a list as a person would.
void tapRow(DataValueListView *list, int row)
{
    // Mouse events for rows go to the viewport, and visualRect gives its rectangle in viewport
    // coordinates, so the centre can be clicked without mapping. A row outside the model gives an
    // invalid rectangle. The assertion then leaves only this helper: the calling test goes on and
    // fails at its own next check.
    QListView *view = list->listView();
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    ASSERT_TRUE(rect.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// The order of the members matters. They are destroyed from the last to the first, so the window
// and its widgets go before the model they read, and the model goes before the host its callbacks
// point to.
class RelationViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.relations = threeCompanies();
        model = host.makeModel();
        // The model reaches the widgets through the window's scope, as show() hands them nothing
        // but names, a number and the parent. Both models are therefore published before any test
        // builds the view.
        Scope::of(&window)->publish<RelationsModel>(model.get());
        Scope::of(&window)->publish<LanguageModel>(&language);
        new QVBoxLayout(&window);
    }

    // Call it after initData, so that the view is built from the state under test. The window owns
    // the returned widget. Waiting for exposure matters because the tests read isVisible() and
    // click at real positions. The check is an EXPECT because an ASSERT cannot return from a
    // function with a result.
    QorRelationDetail *show()
    {
        auto *detail = new QorRelationDetail(u"sender"_s, u"alt_sender"_s, 8, &window);
        window.layout()->addWidget(detail);
        window.resize(700, 900);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return detail;
    }

    Host host;
    std::unique_ptr<RelationsModel> model;
    qor_editors::MarkingLanguageModel language;
    QWidget window;
};

TEST_F(RelationViews, NothingChosenListsTheCompaniesUnderAnEditableSearch)
{
    // The order of the arguments is easy to misread: the alternative address comes first, then
    // whether the main one may be changed and removed, then the main address, then the same two
    // permissions for the alternative.
    model->initData(BaseAddress::placeholder(), true, true, BaseAddress::placeholder(), true, true);
    auto *detail = show();
    CompanyLocation *chooser = detail->main()->companyLocation();

    EXPECT_TRUE(chooser->field()->controller()->isExpanded());
    EXPECT_TRUE(chooser->companyColumn()->isVisible());
    EXPECT_FALSE(chooser->locationColumn()->isVisible());
    EXPECT_EQ(chooser->companyColumn()->title()->text(), u"relations.company_list"_s);
    // Capitals come before small letters, since the names are compared by code unit: A is 65, G is
    // 71 and b is 98, which puts beta last.
    EXPECT_EQ(names(chooser->companyColumn()->list()->shownChoices()),
        (QStringList {u"Alpha"_s, u"Gamma"_s, u"beta"_s}));
    EXPECT_FALSE(chooser->companyColumn()->iconButton()->isVisible());
    EXPECT_EQ(chooser->companyColumn()->iconButton()->toolTip(), u"relation_deselect"_s);
    TextFieldWidget *search = chooser->selection()->field();
    EXPECT_TRUE(search->inputs().editable);
    EXPECT_EQ(search->hintText(), u"^relations.no_company_selected"_s);
    EXPECT_EQ(chooser->header()->title()->text(), u"sender"_s);
    // The main address has no location yet, so it cannot be removed; the alternative can.
    EXPECT_FALSE(chooser->header()->deleteButton()->isVisible());
    ASSERT_NE(detail->nested()->alternative(), nullptr);
    EXPECT_TRUE(
        detail->nested()->alternative()->companyLocation()->header()->deleteButton()->isVisible());
}

TEST_F(RelationViews, TapsChooseACompanyThenALocationAndTheBackIconReturns)
{
    model->initData(BaseAddress::placeholder(), true, true, BaseAddress::placeholder());
    auto *detail = show();
    CompanyLocation *chooser = detail->main()->companyLocation();

    // Row 0 is the first row as sorted, not the first relation of the host, which is beta. With
    // two locations to pick from, Alpha alone settles no address, so the location list follows and
    // nothing is reported yet.
    tapRow(chooser->companyColumn()->list(), 0); // Alpha, two locations
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->locationColumn()->isVisible(); }));
    EXPECT_FALSE(chooser->companyColumn()->isVisible());
    EXPECT_TRUE(host.addresses.isEmpty());
    EXPECT_EQ(chooser->locationColumn()->title()->text(), u"relations.location_list"_s);
    EXPECT_EQ(chooser->locationColumn()->iconName(), u"chevron_left"_s);
    EXPECT_EQ(names(chooser->locationColumn()->list()->shownChoices()),
        (QStringList {u"Dock"_s, u"North"_s}));

    // Back to the companies, with the search emptied.
    model->searchController()->setText(u"no"_s);
    // The click is answered before it returns, so the checks below need no wait. The text "no"
    // would have left only North in the list; going back must drop it, or it would filter the
    // companies as well.
    QTest::mouseClick(chooser->locationColumn()->iconButton(), Qt::LeftButton);
    EXPECT_TRUE(chooser->companyColumn()->isVisible());
    EXPECT_EQ(model->searchText(), QString());

    tapRow(chooser->companyColumn()->list(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->locationColumn()->isVisible(); }));
    tapRow(chooser->locationColumn()->list(), 0); // Dock
    ASSERT_EQ(host.addresses.size(), 2); // the cleared one, then Dock
    EXPECT_EQ(host.addresses.last().location().id(), u"L3"_s);
    // A chosen location completes the address: the card folds in, the search field turns into
    // plain text of the form "company - location", and the address can now be removed.
    EXPECT_FALSE(chooser->field()->controller()->isExpanded());
    EXPECT_EQ(chooser->selection()->field()->inputs().valueText, u"Alpha - Dock"_s);
    EXPECT_FALSE(chooser->selection()->field()->inputs().editable);
    EXPECT_TRUE(chooser->header()->deleteButton()->isVisible());

    QTest::mouseClick(chooser->header()->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(host.removes, 1);
    EXPECT_TRUE(chooser->companyColumn()->isVisible());
}

TEST_F(RelationViews, AFixedCompleteMainAddressIsPlainTextAndClosed)
{
    // relations[1] is Alpha and its location 1 is Dock, the second one given, although the sorted
    // list shows Dock first. The alternative's permissions are left at their defaults.
    model->initData(BaseAddress::placeholder(), false, true, addressOf(host.relations[1], 1));
    auto *detail = show();
    CompanyLocation *chooser = detail->main()->companyLocation();
    EXPECT_FALSE(chooser->field()->controller()->isExpanded());
    EXPECT_FALSE(chooser->field()->isFieldEnabled());
    EXPECT_FALSE(chooser->field()->showArrow());
    EXPECT_FALSE(chooser->selection()->field()->inputs().editable);
    EXPECT_EQ(chooser->selection()->field()->inputs().valueText, u"Alpha - Dock"_s);
    // Removal was allowed here, yet the button stays hidden: an address that may not be changed
    // may not be removed either.
    EXPECT_FALSE(chooser->header()->deleteButton()->isVisible());
    // An alternative that may not be changed and has no location shows no block.
    EXPECT_EQ(detail->nested()->alternative(), nullptr);
}

// The lists are looked for as children of the chooser and not through its accessors, so the test
// sees whether they exist at all before the card is opened.
TEST_F(RelationViews, AChosenAddressMakesItsListsOnlyWhenItFoldsOut)
{
    model->initData(BaseAddress::placeholder(), true, true, addressOf(host.relations[1], 1));
    auto *detail = show();
    CompanyLocation *chooser = detail->main()->companyLocation();
    ASSERT_FALSE(chooser->field()->controller()->isExpanded());
    // Only read, the card holds no lists of the thousands of choices a real user has.
    EXPECT_TRUE(chooser->findChildren<DataValueColumn *>().isEmpty());

    // A tap on the card folds it out to the chosen company's locations.
    QTest::mouseClick(chooser->header(), Qt::LeftButton);
    ASSERT_TRUE(chooser->field()->controller()->isExpanded());
    const QList<DataValueColumn *> lists = chooser->findChildren<DataValueColumn *>();
    // Both columns are made at the first opening, companies and locations, but only one is shown.
    // As a company is already chosen, that is the location column.
    ASSERT_EQ(lists.size(), 2);
    DataValueColumn *shown = nullptr;
    // Visibility may settle only after events have run, so the lambda looks at both lists again on
    // each pass and keeps the one it finds visible.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (DataValueColumn *list : lists) {
            if (list->isVisible())
                shown = list;
        }
        return shown != nullptr;
    }));
    EXPECT_EQ(shown, chooser->locationColumn());
    EXPECT_EQ(names(shown->list()->shownChoices()), (QStringList {u"Dock"_s, u"North"_s}));
}

TEST_F(RelationViews, TypingInTheMainSearchFiltersBothBlocks)
{
    model->initData(BaseAddress::placeholder(), true, true, BaseAddress::placeholder(), true);
    auto *detail = show();
    CompanyLocation *main = detail->main()->companyLocation();
    ASSERT_NE(detail->nested()->alternative(), nullptr);
    CompanyLocation *alternative = detail->nested()->alternative()->companyLocation();

    // A keystroke filters the rows the list holds; it makes none anew.
    QSignalSpy resets(
        main->companyColumn()->list()->choicesModel(), &QAbstractItemModel::modelReset);
    // The keys go into the main block's own line edit, so the text takes the whole way: from the
    // field to the shared controller, then to both lists and to the alternative's field. "GA"
    // finds Gamma because case is ignored.
    QLineEdit *box = main->selection()->field()->lineEdit();
    box->setFocus();
    QTest::keyClicks(box, u"GA"_s);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(model->searchText(), u"GA"_s);
    EXPECT_EQ(names(main->companyColumn()->list()->shownChoices()), QStringList {u"Gamma"_s});
    EXPECT_EQ(
        names(alternative->companyColumn()->list()->shownChoices()), QStringList {u"Gamma"_s});
    EXPECT_EQ(alternative->selection()->field()->lineEdit()->text(), u"GA"_s);
}

TEST_F(RelationViews, TheDetailsFormOfAFixedLocalAlternativeShowsOpenAndReadOnly)
{
    // The relation is added after the model was made. That works because the host's callback reads
    // the list at each call, not once at the start. A relation from fromWhatever counts as local,
    // which is what opens the form of a fixed alternative.
    host.relations << Relation::fromWhatever(u"Typed Co"_s, u"Typed place"_s);
    model->initData(addressOf(host.relations.last()), true, true, BaseAddress::placeholder());
    auto *detail = show();
    ASSERT_NE(detail->nested()->alternative(), nullptr);
    EditRelation *alternative = detail->nested()->alternative();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alternative->createRelation() != nullptr; }));
    EXPECT_EQ(alternative->detailsTitle()->text(), u"relations.collapse_details"_s);
    QStringList shown;
    for (QLabel *label : alternative->createRelation()->findChildren<QLabel *>())
        shown << label->text();
    EXPECT_TRUE(shown.contains(u"Typed place"_s)) << shown.join(u" | "_s).toStdString();
    // Hidden line edits may be writable, since nobody can type in them. Only one that is both
    // visible and writable breaks the rule.
    for (QLineEdit *edit : alternative->createRelation()->findChildren<QLineEdit *>())
        EXPECT_FALSE(edit->isVisible() && !edit->isReadOnly());
}

TEST_F(RelationViews, TheDetailsFormStoresWhatIsTypedOnceTheUserLeavesItAndStaysOpen)
{
    // The host answers as the service does: the relation comes back under ids of its own.
    host.serverIds = true;
    host.storeDelayMs = 30;
    model->initData(BaseAddress::placeholder(), true, true, BaseAddress::placeholder(), true);
    auto *detail = show();
    auto *elsewhere = new QLineEdit(&window);
    window.layout()->addWidget(elsewhere);
    // Keyboard focus counts only in an active window, and this test is about focus entering and
    // leaving the form. Without the activation no focus change would reach the fields.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EditRelation *alternative = detail->nested()->alternative();
    ASSERT_NE(alternative, nullptr);
    QTest::mouseClick(alternative->detailsTitle(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alternative->createRelation() != nullptr; }));
    QList<QLineEdit *> edits;
    // isVisibleTo asks whether a field would show if the form did, which leaves out fields hidden
    // on purpose. The six that remain are used by position below: the first holds the name and the
    // one at index 2 the street.
    for (QLineEdit *edit : alternative->createRelation()->findChildren<QLineEdit *>()) {
        if (edit->isVisibleTo(alternative->createRelation()))
            edits << edit;
    }
    ASSERT_EQ(edits.size(), 6);
    QTest::mouseClick(edits.first(), Qt::LeftButton);
    // The pause of 10 ms after each key lets events run between keystrokes, so a form that was
    // rebuilt on a notification would be caught while typing.
    QTest::keyClicks(edits.first(), u"Pier 9"_s, Qt::NoModifier, 10);
    // Moving to another field of the form is still typing in it.
    QTest::mouseClick(edits.at(2), Qt::LeftButton);
    QTest::keyClicks(edits.at(2), u"Kade"_s);
    // Nor does another window taking the focus end the typing.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(host.stored.isEmpty());
    // The form stays open while the model notifies for each keystroke.
    EXPECT_TRUE(model->alternativeEditorController->isExpanded());
    EXPECT_NE(alternative->createRelation(), nullptr);

    // The new line edit lies outside the form, so this is the first focus change that ends the
    // typing. The store has to begin within this call: otherwise the wait below would pass at once
    // and the count after it would fail.
    elsewhere->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isPersisting(true); }, 2000));
    ASSERT_EQ(host.stored.size(), 1);
    EXPECT_TRUE(host.stored.first().isLocal());
    EXPECT_EQ(host.stored.first().company().name(), u"Pier 9"_s);
    EXPECT_EQ(host.stored.first().company().locations().first().streetAddress(), u"Kade"_s);
    // The first id the host gives out is S1. The relation was sent as a local one, and the model
    // now edits the server's version of it in its place.
    EXPECT_EQ(model->editedRelation(true).id(), u"S1"_s);
    // The pointer was taken before the store, so reading it also relies on the form having
    // survived the change of id with its text.
    EXPECT_EQ(edits.first()->text(), u"Pier 9"_s);
}

TEST_F(RelationViews, ClosingTheFormWhileTypingStoresWhatItHolds)
{
    model->initData(BaseAddress::placeholder(), true, true, BaseAddress::placeholder(), true);
    auto *detail = show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EditRelation *alternative = detail->nested()->alternative();
    ASSERT_NE(alternative, nullptr);
    model->alternativeEditorController->toggleExpansion();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alternative->createRelation() != nullptr; }));
    // QPointer turns null when the form is deleted, so the test can wait for its end without
    // touching a dead object.
    QPointer<CreateRelation> form = alternative->createRelation();
    QLineEdit *name = form->findChildren<QLineEdit *>().first();
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, u"Pier"_s);
    EXPECT_TRUE(host.stored.isEmpty());

    // The form is closed through the controller, with the focus still in the name field. What was
    // typed must be stored on this path too, as there is no separate step of leaving the form.
    model->alternativeEditorController->toggleExpansion();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }));
    ASSERT_EQ(host.stored.size(), 1);
    EXPECT_EQ(host.stored.first().company().name(), u"Pier"_s);
}

TEST_F(RelationViews, TheDetailsFormIsMadeAnewAtEachOpening)
{
    model->initData(BaseAddress::placeholder(), true, true, BaseAddress::placeholder(), true);
    auto *detail = show();
    EditRelation *alternative = detail->nested()->alternative();
    ASSERT_NE(alternative, nullptr);
    EXPECT_EQ(alternative->createRelation(), nullptr);
    EXPECT_EQ(alternative->detailsTitle()->text(), u"relations.expand_details"_s);
    model->alternativeEditorController->toggleExpansion();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alternative->createRelation() != nullptr; }));
    QPointer<CreateRelation> first = alternative->createRelation();
    model->alternativeEditorController->toggleExpansion();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }));
    model->alternativeEditorController->toggleExpansion();
    // Only existence is checked, not a different address: the first form is gone by now, and the
    // new one may well be placed in the same memory.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alternative->createRelation() != nullptr; }));
}

} // namespace
