/*
 * Runs the editor data builder against fixture application data and checks what it offers, what it
 * takes and what it stores. A builder is made from a getter for the data and a mapped value; the
 * tests fetch its text controllers with getData, change their text, call storeElementToMap and
 * then read createdEntity, storeError and the data's own lists. The controllers are the shared
 * state: text set on a handle is what the next store works from. The last test is apart from this
 * and covers reading action names.
 */
#include "value_mappers/editor_data_builder.h"
#include "value_mappers/field_controller_actions.h"

#include "value_mappers_fixture.h"

#include <qor_entities/item.h>

#include <qor_test_support/param_names.h>

#include <gtest/gtest.h>

using qor_editors::EditorValue;
using qor_editors::TextControllerHandle;

namespace {

struct ElementCase
{
    const char *field;
    QList<EditorElements> elements;
    QList<EditFields> fields;
};

class BuilderElements : public ::testing::TestWithParam<ElementCase>
{
};

TEST_P(BuilderElements, FollowTheMappedField)
{
    // The getter returns null here, so the expected lists have to follow from the mapped field
    // alone, without application data.
    const EditorDataBuilder builder(
        [] { return nullptr; }, valueOf(QString::fromUtf8(GetParam().field), u"x"_s));
    // QList equality compares order as well as content, so swapping two fields in the builder
    // fails these checks too.
    EXPECT_EQ(builder.elements(), GetParam().elements);
    EXPECT_EQ(builder.getFields(), GetParam().fields);
}

// Sender and receiver expect the same relation fields, content expects the item fields, and status
// and type expect two empty lists.
INSTANTIATE_TEST_SUITE_P(Fields, BuilderElements,
    ::testing::Values(ElementCase {"sender", {EditorElements::addRelation},
                          {EditFields::relation, EditFields::name}},
        ElementCase {
            "receiver", {EditorElements::addRelation}, {EditFields::relation, EditFields::name}},
        ElementCase {"content", {EditorElements::addItem},
            {EditFields::coreItem, EditFields::name, EditFields::number}},
        ElementCase {"status", {}, {}}, ElementCase {"type", {}, {}}),
    qor_test::NameBy<&ElementCase::field>());

// Gives a null handle when the value holds another alternative, where std::get would throw.
// Callers either assert on the handle first or use it directly when a controller is a precondition
// of the test.
TextControllerHandle controllerOf(const EditorValue &value)
{
    const auto *controller = std::get_if<TextControllerHandle>(&value);
    return controller ? *controller : nullptr;
}

class EditorDataBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override { fillAppData(appData); }

    // The getter hands out the address of the fixture's appData, so a builder must not outlive the
    // test. The tests keep it in a local, which is gone before the fixture is.
    std::unique_ptr<EditorDataBuilder> make(const QString &field, const QString &raw)
    {
        return std::make_unique<EditorDataBuilder>(
            [this]() -> AppDataModelInterface * { return &appData; }, valueOf(field, raw));
    }

    FixtureAppData appData;
};

TEST_F(EditorDataBuilderTest, SenderOffersEveryRelationAndTakesAChosenCompanyName)
{
    // A relation made on this device is offered too: the user may have just entered it.
    appData.setRelations(
        appData.getRelations(true) << Relation::fromWhatever(u"Local Co"_s, u"Yard"_s));
    auto builder = make(u"sender"_s, u"ACME HQ"_s);

    const QList<DataValue> choices
        = builder->getDataValues(EditorElements::addRelation, EditFields::relation);
    // The choices are compared with this list index by index, so their order must be that of
    // getRelations(true): the fixture's two relations, then the local one appended above.
    const QList<Relation> relations = appData.getRelations(true);
    ASSERT_EQ(choices.size(), 3);
    for (int i = 0; i < choices.size(); ++i) {
        EXPECT_EQ(choices[i].identifier(), relations[i].id());
        EXPECT_EQ(choices[i].displayValue(), relations[i].company().name());
        EXPECT_EQ(choices[i].searchString(), relations[i].searchString());
        EXPECT_TRUE(choices[i].isSelected());
    }

    const TextControllerHandle relation
        = controllerOf(builder->getData(EditorElements::addRelation, EditFields::relation));
    const TextControllerHandle name
        = controllerOf(builder->getData(EditorElements::addRelation, EditFields::name));
    ASSERT_TRUE(relation && name);
    EXPECT_EQ(relation->text(), u"ACME HQ"_s);
    EXPECT_EQ(name->text(), u"ACME HQ"_s);
    // Asking again must return the same handle. A fresh controller for each call would lose what
    // the user had typed.
    EXPECT_EQ(controllerOf(builder->getData(EditorElements::addRelation, EditFields::relation)),
        relation);

    // The choice is written into the controller handed out earlier, so the text changes from the
    // raw value to the company name of the second relation.
    builder->setData(EditorElements::addRelation, EditFields::relation, choices[1]);
    EXPECT_EQ(relation->text(), u"Borealis"_s);
    // Only a choice of the choice field lands; a text or another field changes nothing.
    builder->setData(EditorElements::addRelation, EditFields::relation, relation);
    builder->setData(EditorElements::addRelation, EditFields::name, choices[0]);
    EXPECT_EQ(relation->text(), u"Borealis"_s);
    EXPECT_EQ(name->text(), u"ACME HQ"_s);
}

TEST_F(EditorDataBuilderTest, ContentOffersEveryCoreItemAndStartsEachFieldWithTheRawValue)
{
    auto builder = make(u"content"_s, u"pallets"_s);
    const QList<DataValue> choices
        = builder->getDataValues(EditorElements::addItem, EditFields::coreItem);
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[0].identifier(), u"ci-pallet"_s);
    EXPECT_EQ(choices[0].displayValue(), u"Euro pallet"_s);
    EXPECT_EQ(choices[0].searchString(), appData.getCoreItems()[0].searchString());
    // Each field of the content element starts from the same raw text, the number field included.
    for (EditFields field : builder->getFields()) {
        const TextControllerHandle controller
            = controllerOf(builder->getData(EditorElements::addItem, field));
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->text(), u"pallets"_s);
    }
    // The editor may hand a choice before it has shown the field.
    auto early = make(u"content"_s, u"pallets"_s);
    // No getData call precedes this one, so the choice has to be kept for a controller that was
    // not yet asked for. If it were dropped, the text below would be the raw "pallets" instead of
    // "Crate".
    early->setData(EditorElements::addItem, EditFields::coreItem, choices[1]);
    EXPECT_EQ(controllerOf(early->getData(EditorElements::addItem, EditFields::coreItem))->text(),
        u"Crate"_s);

    // An element that does not belong to the mapped field yields the empty alternative and no
    // choices, rather than a controller nobody would store.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        builder->getData(EditorElements::status, EditFields::status)));
    EXPECT_TRUE(builder->getDataValues(EditorElements::status, EditFields::status).isEmpty());
}

TEST_F(EditorDataBuilderTest, StoringARelationCreatesTheLocationThatSavingSelects)
{
    auto builder = make(u"sender"_s, u"Acme Trading"_s);
    controllerOf(builder->getData(EditorElements::addRelation, EditFields::relation))
        ->setText(u"Nova Freight"_s);
    controllerOf(builder->getData(EditorElements::addRelation, EditFields::name))
        ->setText(u"Gate 4"_s);
    // Editing the texts creates nothing by itself; the entity appears once the element is stored.
    EXPECT_TRUE(builder->createdEntity().isEmpty());

    builder->storeElementToMap(EditorElements::addRelation);
    // These checks follow the store with no event loop in between, so they rely on the fixture's
    // persist answering within the call.
    EXPECT_EQ(appData.persistCalls, 1);
    EXPECT_FALSE(builder->isStoring());
    EXPECT_TRUE(builder->storeError().isEmpty());

    // The stored relation is expected at the end of the list, after those the fixture began with.
    const Relation stored = appData.getRelations(true).constLast();
    ASSERT_EQ(stored.company().name(), u"Nova Freight"_s);
    ASSERT_EQ(stored.company().locations().size(), 1);
    const Location location = stored.company().locations().constFirst();
    const DataValue created = builder->createdEntity();
    // The entity to select is the location, not the relation: its id comes from the stored
    // location, its shown name from the name field, and its search text also holds the company
    // name.
    EXPECT_EQ(created.identifier(), location.id());
    EXPECT_FALSE(created.identifier().isEmpty());
    EXPECT_EQ(created.displayValue(), u"Gate 4"_s);
    EXPECT_TRUE(created.searchString().contains(u"Nova Freight"_s));
}

TEST_F(EditorDataBuilderTest, ARelationTheServerRefusesLeavesNothingToSelect)
{
    appData.failPersist = true;
    auto builder = make(u"receiver"_s, u"Nowhere"_s);
    int notified = 0;
    // The signal is counted rather than matched to an exact number, since a store may report more
    // than one change, such as its start and its end.
    QObject::connect(builder.get(), &ChangeNotifier::changed, [&notified] { ++notified; });
    builder->storeElementToMap(EditorElements::addRelation);
    EXPECT_TRUE(builder->createdEntity().isEmpty());
    EXPECT_FALSE(builder->storeError().isEmpty());
    EXPECT_FALSE(builder->isStoring());
    EXPECT_GE(notified, 1);
    // The two relations of the fixture are still all there is, so a refused relation must not be
    // left in the data.
    EXPECT_EQ(appData.getRelations(true).size(), 2);
}

TEST_F(EditorDataBuilderTest, StoringAnItemKeepsItLocalAndSelectsItsCoreItem)
{
    auto builder = make(u"content"_s, u"EP"_s);
    // The text is matched to a core item by name: "Euro pallet" finds ci-pallet, which the new
    // item then carries.
    controllerOf(builder->getData(EditorElements::addItem, EditFields::coreItem))
        ->setText(u"Euro pallet"_s);
    controllerOf(builder->getData(EditorElements::addItem, EditFields::name))
        ->setText(u"Blue pallet"_s);
    builder->storeElementToMap(EditorElements::addItem);

    ASSERT_EQ(appData.getItems().size(), 1);
    const Item item = appData.getItems().constFirst();
    EXPECT_EQ(item.name(), u"Blue pallet"_s);
    EXPECT_EQ(item.coreItem().id(), u"ci-pallet"_s);
    // Unlike a relation, an item is stored without a persist call.
    EXPECT_EQ(appData.persistCalls, 0);
    // The entity mixes two sources: the identifier is the core item's, while the shown name is the
    // one entered for the new item.
    EXPECT_EQ(builder->createdEntity().identifier(), u"ci-pallet"_s);
    EXPECT_EQ(builder->createdEntity().displayValue(), u"Blue pallet"_s);

    // A core item name that matches none still makes the local item, on the placeholder core
    // item, but nothing the content column could be matched to.
    controllerOf(builder->getData(EditorElements::addItem, EditFields::coreItem))
        ->setText(u"euro pallet"_s);
    // The same builder stores a second time. "euro pallet" differs from "Euro pallet" in case
    // alone and must not match, and the entity left by the first store must be cleared.
    builder->storeElementToMap(EditorElements::addItem);
    EXPECT_TRUE(builder->createdEntity().isEmpty());
    EXPECT_FALSE(builder->storeError().isEmpty());
    EXPECT_TRUE(appData.getItems().constLast().coreItem().id().isEmpty());
}

TEST_F(EditorDataBuilderTest, OtherElementsStoreNothing)
{
    auto builder = make(u"status"_s, u"done"_s);
    builder->storeElementToMap(EditorElements::status);
    EXPECT_TRUE(appData.getItems().isEmpty());
    EXPECT_EQ(appData.persistCalls, 0);
    EXPECT_TRUE(builder->createdEntity().isEmpty());
}

TEST(FieldControllerActionNames, ReadExactlyWithMapFieldsForAnythingElse)
{
    EXPECT_EQ(enumName(FieldControllerActions::validateTransaction), u"validateTransaction"_s);
    for (FieldControllerActions action : enumValues<FieldControllerActions>())
        EXPECT_EQ(nameToFieldControllerAction(enumName(action)), action);
    EXPECT_EQ(nameToFieldControllerAction(u"IgnoreTransaction"), FieldControllerActions::mapFields);
    EXPECT_EQ(nameToFieldControllerAction(u""), FieldControllerActions::mapFields);
    // Counted from zero, the five actions put ignoreTransaction at 4, so adding one before it
    // fails here.
    EXPECT_EQ(int(FieldControllerActions::ignoreTransaction), 4);
}

} // namespace
