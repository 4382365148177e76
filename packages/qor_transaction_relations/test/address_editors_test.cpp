/*
 * Drives the address views against a fake editor host and checks both directions of the traffic.
 * Tests fill the host's values and field lists, build a view under a root widget whose scope
 * carries the models, and then read what the view shows. In the other direction they change or
 * remove a location through the view's RelationsModel and read the writes or toggles the host
 * recorded. Host data is plain state: set it before the view is built, or call refresh() or
 * notifyListeners() afterwards.
 */
#include "relations_fixture.h"

#include <qor_transaction_relations/builder/nested_relation.h>
#include <qor_transaction_relations/builder/simple_relation.h>
#include <qor_transaction_relations/detail/address.h>
#include <qor_transaction_relations/detail/addresses.h>
#include <qor_transaction_relations/detail/complex_address.h>
#include <qor_transaction_relations/register_views.h>
#include <qor_transaction_relations/qor_relation_detail.h>
#include <qor_transaction_relations/relations_model.h>

#include <qor_buttons/action_button.h>
#include <qor_editors/builder/editor_element.h>
#include <qor_editors/editor_button.h>
#include <qor_editors/editor_text_element.h>
#include <qor_editors/notifier.h>
#include <qor_editors_test/fake_editor_host.h>
#include <qor_editors_test/marking_language_model.h>
#include <qor_elements/header_field.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces_test/stub_models.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <view_framework/scope.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qor_transaction_relations;
using namespace relations_test;
using qor_editors::EditorInfoElement;
using qor_editors::FakeEditorHost;
using qor_editors::QorEditorModel;

namespace {

// Wraps one location of a relation as the choice passed to changeLocation(), with the location's
// id as identifier. The index must exist, because QList::at() does not tolerate one out of range:
// warehouse accepts 0 and 1, harbour and carrier only 0.
DataValue locationValue(const Relation &relation, int index = 0)
{
    const Location location = relation.company().locations().at(index);
    return DataValue(location.id(), location.name(), location.searchString(), true);
}

// An editor model over a fake host, a language model and the application's relations,
// published above the views under test.
class AddressEditors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, but TearDown() still runs, so
        // it has to cope with members that were never set.
        ASSERT_TRUE(_folder.isValid());
        QorSharedPreferences::setStorageDirectory(_folder.path());
        language = std::make_unique<qor_editors::MarkingLanguageModel>();
        // Waits for the translations, since tests compare header texts as soon as a view exists.
        testing_support::await(language->isLoaded());
        // The host and the application data get different relations on purpose: a test that finds
        // carrier among the choices knows they came from the application data.
        host.relations = {harbour, warehouse};
        appData.setRelations({carrier});
        model = host.makeModel();
        root = std::make_unique<QWidget>();
        root->resize(900, 700);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Published on the root, so a view finds these models only once it is a descendant of it.
        Scope::of(root.get())->publish<QorEditorModel>(model.get());
        Scope::of(root.get())->publish<LanguageModel>(language.get());
        Scope::of(root.get())->publish<AppDataModelInterface>(&appData);
    }
    void TearDown() override
    {
        // The views go first, because they use the models published on the root; the editor model
        // and the language model may only go after them.
        root.reset();
        model.reset();
        language.reset();
        QorSharedPreferences::setStorageDirectory({});
    }

    // Adding to the layout reparents the widget to the root, which puts it below the published
    // models and makes the root its owner. The typed pointer is returned for the test to use and
    // must not outlive the root.
    template<typename W>
    W *place(W *widget)
    {
        root->layout()->addWidget(widget);
        return widget;
    }

    Relation harbour = knownRelation(u"r1"_s, u"Harbour"_s, {{u"l1"_s, u"Quay"_s}});
    // Has two locations so that tests can tell a chosen index from the default: index 1 is South
    // with id l3, while index 0 would give l2.
    Relation warehouse
        = knownRelation(u"r2"_s, u"Warehouse"_s, {{u"l2"_s, u"North"_s}, {u"l3"_s, u"South"_s}});
    Relation carrier = knownRelation(u"r3"_s, u"Carrier"_s, {{u"l4"_s, u"Depot"_s}});

    QTemporaryDir _folder;
    FakeEditorHost host;
    interfaces_test::StubAppData appData;
    std::unique_ptr<qor_editors::MarkingLanguageModel> language;
    std::unique_ptr<QorEditorModel> model;
    std::unique_ptr<QWidget> root;
};

// What differs between the two parties of a shipment: the element, its main and alternative field,
// and the title key expected for each.
struct PartyCase
{
    const char *name;
    EditorElements element;
    EditFields mainField;
    EditFields alternativeField;
    const char *mainTitle;
    const char *alternativeTitle;
};

class Parties : public AddressEditors, public ::testing::WithParamInterface<PartyCase>
{
};

TEST_P(Parties, TheBuilderMakesTheAddressWithItsFieldsAndTitles)
{
    const PartyCase c = GetParam();
    // Only tests that go through editorElementBuilder() register the views; the others construct
    // them directly.
    registerTransactionRelationViews();
    // Gives the view a reason to build its card although the host holds no value yet; without it
    // the relation builder could be null, as for the hidden main field further down.
    host.defaultFields = {c.mainField};
    auto *view = qobject_cast<ComplexAddress *>(
        qor_editors::editorElementBuilder(2, u"shipment_"_s, c.element, false, root.get()));
    ASSERT_NE(view, nullptr);
    RelationBuilder *builder = view->relationBuilder();
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->mainTitleKey(), QLatin1StringView(c.mainTitle));
    EXPECT_EQ(builder->alternativeTitleKey(), QLatin1StringView(c.alternativeTitle));
    ASSERT_NE(builder->detail(), nullptr);
    // The relation views find the view's own model.
    EXPECT_EQ(Scope::find<RelationsModel>(builder->detail()), view->relationsModel());

    // The chosen address goes to the main field of the element, the alternative's to its own.
    host.editingFields = {c.mainField, c.alternativeField};
    // The editing fields were changed directly on the host, which notifies nobody, so the view is
    // told to read them again.
    view->refresh();
    RelationsModel *relations = view->relationsModel();
    relations->changeLocation(locationValue(harbour), false);
    ASSERT_FALSE(host.writes.isEmpty());
    EXPECT_EQ(host.writes.constLast().element, c.element);
    EXPECT_EQ(host.writes.constLast().field, c.mainField);
    // Points into the last recorded write, so it has to be read before the next changeLocation()
    // appends another. It is null if the write holds something other than a single address.
    const auto *chosen = std::get_if<BaseAddress>(&host.writes.constLast().value);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->location().id(), u"l1"_s);

    // Created after the first change so that it counts notifications of the second one alone.
    QSignalSpy editorNotified(model.get(), &ChangeNotifier::changed);
    // The flag picks the alternative side, and index 1 of warehouse is l3, so both the field and
    // the id differ from the first write.
    relations->changeLocation(locationValue(warehouse, 1), true);
    EXPECT_EQ(host.writes.constLast().field, c.alternativeField);
    EXPECT_EQ(std::get<BaseAddress>(host.writes.constLast().value).location().id(), u"l3"_s);
    // The host notifies once it knows the address is complete.
    EXPECT_EQ(editorNotified.size(), 0);
}

// Runs the same checks for both parties; a mix-up of origin and destination keys, or of main and
// alternative fields, fails in one of them.
INSTANTIATE_TEST_SUITE_P(SenderAndReceiver, Parties,
    ::testing::Values(
        PartyCase {"sender", EditorElements::sender, EditFields::sender, EditFields::altSender,
            "editor_element.origin_relation", "alt_editor_element.origin_relation"},
        PartyCase {"receiver", EditorElements::receiver, EditFields::receiver,
            EditFields::altReceiver, "editor_element.destination_relation",
            "alt_editor_element.destination_relation"}),
    qor_test::CaseName());

TEST_F(AddressEditors, TheBuilderMakesTheOtherAddressViews)
{
    registerTransactionRelationViews();
    auto *transporter = qobject_cast<SimpleAddress *>(qor_editors::editorElementBuilder(
        1, u"shipment_"_s, EditorElements::transporter, false, root.get()));
    ASSERT_NE(transporter, nullptr);
    // The caret marks text that went through the language model, so a header showing the raw key
    // would fail here.
    EXPECT_EQ(transporter->header()->text(), u"^editor_element.transporter_company"_s);
    EXPECT_NE(qobject_cast<DetailAddresses *>(qor_editors::editorElementBuilder(
                  1, QString(), EditorElements::addresses, false, root.get())),
        nullptr);
}

// Removing a party reaches the host as a toggle of its field. The flag selects the main or the
// alternative field, while the element stays sender for both. Comparing whole lists also fixes the
// order and rules out an extra toggle.
TEST_F(AddressEditors, RemovalsToggleTheMainAndTheAlternativeField)
{
    host.editingFields = {EditFields::sender, EditFields::altSender};
    host.values[EditFields::sender] = addressOf(harbour);
    host.values[EditFields::altSender] = addressOf(warehouse);
    auto *view = place(
        new ComplexAddress(EditFields::sender, EditFields::altSender, EditorElements::sender, 2));
    view->relationsModel()->remove(false);
    view->relationsModel()->remove(true);
    using Toggle = std::pair<EditorElements, EditFields>;
    EXPECT_EQ(host.toggles,
        (QList<Toggle> {{EditorElements::sender, EditFields::sender},
            {EditorElements::sender, EditFields::altSender}}));
}

TEST_F(AddressEditors, ComplexAddressKeepsOneLiveModelWhileItsCardComesAndGoes)
{
    host.values[EditFields::sender] = addressOf(harbour);
    auto *view = place(
        new ComplexAddress(EditFields::sender, EditFields::altSender, EditorElements::sender, 2));
    // A QPointer turns null when its object is destroyed, which lets the test tell a kept model
    // from a replaced one and, at the end, see it die with the view.
    const QPointer<RelationsModel> first = view->relationsModel();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->getCompany(false).identifier(), harbour.company().id());

    // Every rebuild hands the model the host's current address, never a second model.
    host.values[EditFields::sender] = addressOf(warehouse, 1);
    model->notifyListeners();
    // The second notification brings no new data; even a rebuild without a change must leave the
    // model in place.
    model->notifyListeners();
    EXPECT_EQ(view->relationsModel(), first.data());
    EXPECT_EQ(first->getLocation(false).identifier(), u"l3"_s);

    // Emptied and not editable: the card goes, and with it the builder.
    host.values.erase(EditFields::sender);
    model->notifyListeners();
    // Only the builder is gone at this point. The model has to survive without a card, which the
    // checks after the next rebuild confirm.
    EXPECT_EQ(view->relationBuilder(), nullptr);
    EXPECT_FALSE(view->addButton()->button()->isShown());

    // Shown again, the new card publishes the same model, still alive.
    host.values[EditFields::sender] = addressOf(harbour);
    model->notifyListeners();
    RelationBuilder *again = view->relationBuilder();
    ASSERT_NE(again, nullptr);
    // Checked before the pointer is used below, since a model destroyed along with the card would
    // leave it null.
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->isDisposed());
    EXPECT_EQ(again->relationsModel(), first.data());
    EXPECT_EQ(Scope::find<RelationsModel>(again->detail()), first.data());

    // The view owns the model, so deleting it ends the model too. Qt also takes the view out of
    // the root's children, so TearDown() does not delete it twice.
    delete view;
    EXPECT_TRUE(first.isNull());
}

// Compared with an earlier version, a party shows the one it had there under its own, as a
// text field shows its earlier text; a party the earlier version lacked shows nothing more.
TEST_F(AddressEditors, APartyShowsTheOneItReplacedStruckThrough)
{
    host.values[EditFields::receiver] = addressOf(warehouse);
    // Marks the receiver as a field with an earlier version; the two texts below are what gets
    // compared.
    host.historyFields = {EditFields::receiver};
    host.previousTexts[EditFields::receiver] = u"Harbour Quay"_s;
    host.currentTexts[EditFields::receiver] = u"Warehouse North"_s;
    auto *view = place(new ComplexAddress(
        EditFields::receiver, EditFields::altReceiver, EditorElements::receiver, 2));
    root->show();
    // Looks the element up anew on each call, because a rebuild may replace it. The result is null
    // for none and also for more than one, so a non-null result proves there is exactly one.
    const auto infoOf = [view] {
        const QList<EditorInfoElement *> found = view->findChildren<EditorInfoElement *>();
        return found.size() == 1 ? found.constFirst() : nullptr;
    };
    ASSERT_NE(infoOf(), nullptr);
    EXPECT_EQ(infoOf()->status(), EditorFieldValueStatuses::changedValue);
    EXPECT_EQ(infoOf()->text(), u"Harbour Quay"_s);
    EXPECT_TRUE(infoOf()->isStruckThrough());
    EXPECT_TRUE(infoOf()->isVisibleTo(root.get()));

    // Now the earlier and the current text are both "Warehouse North", so there is no difference
    // to show: the element still exists but is empty and hidden.
    host.previousTexts[EditFields::receiver] = u"Warehouse North"_s;
    model->notifyListeners();
    ASSERT_NE(infoOf(), nullptr);
    EXPECT_EQ(infoOf()->text(), QString());
    EXPECT_FALSE(infoOf()->isVisibleTo(root.get()));
}

TEST_F(AddressEditors, AHiddenMainFieldOffersItsButtonOnlyWhileEditable)
{
    auto *view = place(new ComplexAddress(
        EditFields::receiver, EditFields::altReceiver, EditorElements::receiver, 1));
    EXPECT_EQ(view->relationBuilder(), nullptr);
    // isVisibleTo() asks whether the widget would appear if the root were shown. The root is never
    // shown here, so isVisible() would be false regardless. The outer widget keeps its place while
    // the button inside stays hidden, as receiver is not among the editing fields.
    EXPECT_TRUE(view->addButton()->isVisibleTo(root.get()));
    EXPECT_FALSE(view->addButton()->button()->isShown());
    EXPECT_EQ(view->addButton()->field(), EditFields::receiver);
}

// With no value and no editing field there is neither a card nor a button, yet the header remains.
TEST_F(AddressEditors, SimpleAddressWithoutTransporterShowsOnlyItsHeader)
{
    auto *view = place(new SimpleAddress(u"editor_element.transporter_company"_s,
        EditFields::relation, EditorElements::transporter, 2));
    EXPECT_EQ(view->relationBuilder(), nullptr);
    EXPECT_FALSE(view->addButton()->button()->isShown());
    EXPECT_TRUE(view->header()->isVisibleTo(root.get()));
}

TEST_F(AddressEditors, SimpleAddressChoosesAmongTheApplicationsRelations)
{
    host.editingFields = {EditFields::relation};
    auto *view = place(new SimpleAddress(u"editor_element.transporter_company"_s,
        EditFields::relation, EditorElements::transporter, 2));
    RelationsModel *relations = view->relationsModel();
    ASSERT_NE(view->relationBuilder(), nullptr);
    // A rebuild must not swap the model, since the pointer taken above is used for the rest of the
    // test.
    model->notifyListeners();
    EXPECT_EQ(view->relationsModel(), relations);

    const QList<DataValue> companies = relations->companyChoices(false);
    // One choice, and it is carrier: the host's own two relations, harbour and warehouse, are not
    // offered.
    ASSERT_EQ(companies.size(), 1);
    EXPECT_EQ(companies.first().identifier(), carrier.company().id());

    relations->changeLocation(locationValue(carrier), false);
    // Building and rebuilding the view wrote nothing, so the choice is the single write.
    ASSERT_EQ(host.writes.size(), 1);
    EXPECT_EQ(host.writes.first().element, EditorElements::transporter);
    EXPECT_EQ(host.writes.first().field, EditFields::relation);
    EXPECT_EQ(std::get<BaseAddress>(host.writes.first().value).location().id(), u"l4"_s);
}

TEST_F(AddressEditors, AddressListEntriesChooseWithoutWritingBack)
{
    host.editingFields = {EditFields::addressList};
    // Two entries, a real address and a placeholder; the test changes the placeholder at index 1.
    host.values[EditFields::addressList]
        = QList<BaseAddress> {addressOf(carrier), BaseAddress::placeholder()};
    auto *view = place(new DetailAddresses(EditorElements::addresses, 2));
    EXPECT_EQ(view->header()->text(), u"^communication_preferences_header"_s);
    ASSERT_EQ(view->entries().size(), 2);

    auto *entryModel = Scope::find<RelationsModel>(view->entries().at(1));
    ASSERT_NE(entryModel, nullptr);
    // Unlike in the single address views, choosing a location in a list entry stays in that
    // entry's model: no write is recorded and the host's list keeps its two items.
    entryModel->changeLocation(locationValue(carrier), false);
    EXPECT_TRUE(host.writes.isEmpty());
    EXPECT_EQ(std::get<QList<BaseAddress>>(host.values[EditFields::addressList]).size(), 2);

    view->addButton()->button()->click();
    // Bound after the click, so it refers to the list as the host holds it now. The list grows
    // from 2 to 3 with the new address last, and the view follows without a notification from the
    // test.
    const auto &list = std::get<QList<BaseAddress>>(host.values[EditFields::addressList]);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.constLast().company().id(), u"100"_s);
    EXPECT_EQ(view->entries().size(), 3);
}

// The field is editable but the host holds no list for it, so a click has nothing to append to: it
// records no write and creates no entry.
TEST_F(AddressEditors, AddingToAnAddressListNeedsAList)
{
    host.editingFields = {EditFields::addressList};
    auto *view = place(new DetailAddresses(EditorElements::addresses, 1));
    EXPECT_TRUE(view->entries().isEmpty());
    view->addButton()->button()->click();
    EXPECT_TRUE(host.writes.isEmpty());
    EXPECT_TRUE(view->entries().isEmpty());
}

} // namespace
