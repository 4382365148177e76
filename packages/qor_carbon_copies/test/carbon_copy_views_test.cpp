/*
 * Runs the carbon-copy list as a real widget tree on top of the model. The fixture plays the host:
 * it keeps the entries and items, hands them to the model through callbacks, and publishes the
 * models in the root widget's scope, where the views look them up. Tests act by clicking chips and
 * buttons or through a row's RelationsModel, then check both the saved entries and what the rows
 * show. The language model puts "^" before a key, so label checks don't depend on real
 * translations.
 */
#include <qor_carbon_copies/carbon_copies_model.h>
#include <qor_carbon_copies/carbon_copy_content.h>
#include <qor_carbon_copies/carbon_copy_list.h>
#include <qor_carbon_copies/relation_editor.h>

#include <qor_editors_test/marking_language_model.h>
#include <qor_elements/custom_expansion_controller.h>
#include <qor_elements/uids_wrap.h>
#include <qor_entities/company.h>
#include <qor_entities/core_item.h>
#include <qor_entities/json.h>
#include <qor_entities/location.h>
#include <qor_entities/relation.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces_test/stub_models.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/await.h>
#include <qor_transaction_relations/company_location.h>
#include <qor_transaction_relations/edit_relation.h>
#include <qor_transaction_relations/header_row.h>
#include <qor_transaction_relations/qor_relation_detail.h>
#include <qor_transaction_relations/relations_model.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace qor_carbon_copies;
using qor_transaction_relations::RelationsModel;

namespace {

// The location sits inside the company's own list, which is where carbonCopyTo and the choosers
// look for it.
Relation relation(const QString &id, const QString &companyId, const QString &locationId)
{
    return Relation::fromJson({{"_id", id.toStdString()},
        {"relatedCompany",
            {{"_id", companyId.toStdString()}, {"name", "Company " + companyId.toStdString()},
                {"locations", {{{"_id", locationId.toStdString()}, {"name", "Depot"}}}}}}});
}

// Starts from an entry that has only an id and fills in company, items and location from `party`.
// The party's company must have a location, since at(0) requires one; relation() gives it exactly
// one.
TransactionCC carbonCopyTo(const QString &id, const Relation &party, const QStringList &items = {})
{
    const TransactionCC cc = TransactionCC::fromJson({{"_id", id.toStdString()}});
    return TransactionCC::withUpdatedValues(cc,
        {.company = party.company(),
            .itemIds = items,
            .location = party.company().locations().at(0)});
}

Item itemNamed(const QString &coreItemId, const QString &name)
{
    return Item::createNew(CoreItem::createNew({.id = coreItemId, .name = name}),
        {.id = u"i-"_s + coreItemId, .name = name});
}

// Reduces the chips to their codes, which in these tests are the item names, so that content and
// order can be compared in one check.
QStringList codes(const UidsWrap *wrap)
{
    QStringList result;
    for (const ItemUid &uid : wrap->uids())
        result.append(uid.code());
    return result;
}

// The chip's rectangle is in content coordinates while a click needs viewport coordinates, hence
// the conversion. The event goes to the viewport, as that is the widget which receives mouse input
// in a scroll area. `index` must be that of a chip already laid out.
void tapChip(UidsWrap *wrap, qsizetype index)
{
    const QPoint at = wrap->toViewport(wrap->chipRect(index).center());
    QTest::mouseClick(wrap->viewport(), Qt::LeftButton, {}, at);
}

// The shipment column's side: the editor's carbon-copy field and the transaction's items.
class CarbonCopyViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        // Set before any model is created, so that preferences used from here on stay in the
        // temporary folder and tests don't affect each other.
        QorSharedPreferences::setStorageDirectory(_folder.path());
        language = std::make_unique<qor_editors::MarkingLanguageModel>();
        // Loading finishes asynchronously; waiting here means the views find their texts ready
        // when they are built.
        testing_support::await(language->isLoaded());
        // These are the parties a chooser can offer; a location picked in a test has to belong to
        // one of them.
        appData.setRelations({harbour, warehouse});
        model
            = std::make_unique<CarbonCopiesModel>([this] { return list; }, [this] { return items; },
                [this](const QList<TransactionCC> &saved) {
                    list = saved;
                    ++saves;
                },
                [this] { ++focusCalls; });
        root = std::make_unique<QWidget>();
        root->resize(900, 900);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The scope is given plain pointers while the fixture keeps ownership. Each is published
        // under the type that the views ask for, such as LanguageModel, not under the type of the
        // test double.
        Scope::of(root.get())->publish<CarbonCopiesModel>(model.get());
        Scope::of(root.get())->publish<LanguageModel>(language.get());
        Scope::of(root.get())->publish<AppDataModelInterface>(&appData);
    }
    void TearDown() override
    {
        // The widgets go first because they still refer to the published models; the models can
        // then be destroyed with no view left to use them.
        root.reset();
        model.reset();
        language.reset();
        // Comes after the models are gone and before the fixture's destructor deletes the
        // temporary folder.
        QorSharedPreferences::setStorageDirectory({});
    }

    // Call it after filling `list`, so that the first rows are built from those entries. Editing
    // can be switched on before or after.
    QorCarbonCopyList *showList()
    {
        auto *view = new QorCarbonCopyList;
        // Adding the view to the layout puts it under `root`, which then owns it and through whose
        // scope it finds its models. The returned pointer is valid until TearDown.
        root->layout()->addWidget(view);
        root->show();
        // Visibility checks and click positions need a window that is shown and laid out.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        return view;
    }

    // Declared ahead of the members that SetUp fills; harbour is company c1 with location l1,
    // warehouse is c2 with l2.
    Relation harbour = relation(u"r1"_s, u"c1"_s, u"l1"_s);
    Relation warehouse = relation(u"r2"_s, u"c2"_s, u"l2"_s);
    QList<TransactionCC> list;
    QList<Item> items {itemNamed(u"ci1"_s, u"Crate"_s), itemNamed(u"ci2"_s, u"Pallet"_s),
        itemNamed(u"ci3"_s, u"Box"_s)};
    int saves = 0;
    int focusCalls = 0;

    QTemporaryDir _folder;
    // Published by address, so it has to outlive `root`; TearDown resets `root` while this member
    // still exists.
    interfaces_test::StubAppData appData;
    std::unique_ptr<qor_editors::MarkingLanguageModel> language;
    std::unique_ptr<CarbonCopiesModel> model;
    std::unique_ptr<QWidget> root;
};

TEST_F(CarbonCopyViews, AnEmptyListSaysSoAndAnAddedEntryOpensOnTheCompanies)
{
    QorCarbonCopyList *view = showList();
    EXPECT_TRUE(view->noData()->isVisible());
    EXPECT_TRUE(view->rows().isEmpty());
    const auto labels = view->noData()->findChildren<ElidingLabel *>();
    ASSERT_EQ(labels.size(), 2);
    // The title must be created before the description, as the labels are told apart only by their
    // position among the children.
    EXPECT_EQ(labels.at(0)->text(), u"^carbon_copies.title_no_data"_s);
    EXPECT_EQ(labels.at(1)->text(), u"^carbon_copies.description_no_data"_s);

    model->reloadData(true);
    model->addCarbonCopy();
    ASSERT_EQ(view->rows().size(), 1);
    EXPECT_FALSE(view->noData()->isVisible());
    QorCarbonCopy *row = view->rows().first();
    // An entry made by addCarbonCopy is automatic and gets its own title key; entries from
    // carbonCopyTo show "carbon_copies.shipments_cc" instead.
    EXPECT_EQ(row->relationEditor()->titleKey(), u"carbon_copies.auto_shipment_cc"_s);
    RelationsModel *relations = view->relationsModel(row->id());
    ASSERT_NE(relations, nullptr);
    // Each row has a chooser of its own, and the views inside the row must reach that one through
    // their scope.
    EXPECT_EQ(Scope::find<RelationsModel>(row->relationEditor()->detail()), relations);
    EXPECT_TRUE(relations->canShowCompanies(false));
    EXPECT_TRUE(relations->optionsController->isExpanded());
}

TEST_F(CarbonCopyViews, ChoosingALocationStoresItInThatCarbonCopy)
{
    // Both entries start on the same party, so a change that landed in the wrong row would show up
    // in the checks on entry a.
    list = {carbonCopyTo(u"a"_s, harbour), carbonCopyTo(u"b"_s, harbour)};
    model->reloadData(true);
    QorCarbonCopyList *view = showList();
    EXPECT_EQ(view->rows().first()->relationEditor()->titleKey(), u"carbon_copies.shipments_cc"_s);
    RelationsModel *relations = view->relationsModel(u"b"_s);
    ASSERT_NE(relations, nullptr);
    const Location depot = warehouse.company().locations().first();
    // Only the location l2 is passed in; the company c2 is expected to follow from it, because
    // warehouse is the relation that holds that location.
    relations->changeLocation(
        DataValue(depot.id(), depot.name(), depot.searchString(), true), false);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(1).company().id(), u"c2"_s);
    EXPECT_EQ(list.at(1).location().id(), u"l2"_s);
    EXPECT_EQ(list.at(0).company().id(), u"c1"_s);
    // The row and its chooser stay; only what they show changed.
    EXPECT_EQ(view->relationsModel(u"b"_s), relations);
    EXPECT_GT(focusCalls, 0);
}

TEST_F(CarbonCopyViews, TheDeleteIconRemovesThatCarbonCopyAndItsChooser)
{
    list = {carbonCopyTo(u"a"_s, harbour), carbonCopyTo(u"b"_s, warehouse)};
    model->reloadData(true);
    QorCarbonCopyList *view = showList();
    ASSERT_EQ(view->rows().size(), 2);
    // Guarded pointers turn null when their object is destroyed, which tells a deleted chooser
    // from one that is merely no longer listed.
    const QPointer<RelationsModel> kept = view->relationsModel(u"b"_s);
    const QPointer<RelationsModel> removed = view->relationsModel(u"a"_s);

    QToolButton *deleteIcon = view->rows()
                                  .first()
                                  ->relationEditor()
                                  ->detail()
                                  ->main()
                                  ->companyLocation()
                                  ->header()
                                  ->deleteButton();
    // click() also works on a hidden button, so visibility has to be checked separately.
    ASSERT_TRUE(deleteIcon->isVisible());
    deleteIcon->click();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().id(), u"b"_s);
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(view->rows().size(), 1);
    EXPECT_EQ(view->rows().first()->id(), u"b"_s);
    EXPECT_EQ(view->relationsModel(u"a"_s), nullptr);
    // The lookup forgets the chooser at once, but the object itself may live on until the event
    // loop runs, so its end is awaited for up to three seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return removed.isNull(); }, 3000));
    EXPECT_EQ(view->relationsModel(u"b"_s), kept.data());
}

TEST_F(CarbonCopyViews, ItemChipsWhileEditing)
{
    list = {carbonCopyTo(u"a"_s, harbour, {u"ci2"_s})};
    model->reloadData(true);
    QorCarbonCopyList *view = showList();
    QorCarbonCopy *row = view->rows().first();
    // Of Crate (ci1), Pallet (ci2) and Box (ci3) the entry lists only ci2, so Pallet is selected
    // and the other two are on offer.
    EXPECT_EQ(codes(row->selectedContent()->chips()), QStringList {u"Pallet"_s});
    ASSERT_TRUE(row->availableContent()->isOffering());
    UidsWrap *offered = row->availableContent()->chips();
    EXPECT_EQ(codes(offered), (QStringList {u"Crate"_s, u"Box"_s}));

    // Index 1 is Box, so ci3 is appended after ci2 and the chip moves from the offered to the
    // selected group.
    tapChip(offered, 1);
    EXPECT_EQ(list.first().items(), (QStringList {u"ci2"_s, u"ci3"_s}));
    EXPECT_EQ(codes(row->selectedContent()->chips()), (QStringList {u"Pallet"_s, u"Box"_s}));
    EXPECT_EQ(codes(row->availableContent()->chips()), QStringList {u"Crate"_s});
    // The only row is also the last one; it has a divider just because editing is on.
    EXPECT_TRUE(row->hasDivider());

    // Once every item is visible nothing is left to offer.
    tapChip(row->availableContent()->chips(), 0);
    EXPECT_FALSE(row->availableContent()->isOffering());
}

TEST_F(CarbonCopyViews, WithoutEditingOnlyVisibleItemsShowAndStillRemove)
{
    list = {carbonCopyTo(u"a"_s, harbour, {u"ci1"_s, u"ci3"_s}), carbonCopyTo(u"b"_s, warehouse),
        carbonCopyTo(u"c"_s, warehouse)};
    QorCarbonCopyList *view = showList();
    // These pointers are used again after the reload below, which relies on rows being kept while
    // their entries remain.
    const QList<QorCarbonCopy *> rows = view->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.at(0)->hasDivider());
    EXPECT_TRUE(rows.at(1)->hasDivider());
    EXPECT_FALSE(rows.at(2)->hasDivider());
    for (QorCarbonCopy *row : rows)
        EXPECT_FALSE(row->availableContent()->isOffering());
    // Entry b has no items, so a text takes the place of its chips.
    EXPECT_TRUE(rows.at(1)->selectedContent()->noneSelected()->isVisible());
    EXPECT_EQ(rows.at(1)->selectedContent()->noneSelected()->text(),
        u"^carbon_copies.visible_items_none_selected"_s);

    // Chip 0 is Crate, so ci1 is removed and ci3 remains; tapping a selected chip works without
    // editing.
    tapChip(rows.at(0)->selectedContent()->chips(), 0);
    EXPECT_EQ(list.first().items(), QStringList {u"ci3"_s});

    // Editing turned on after the rows stand reaches their choosers too.
    RelationsModel *relations = view->relationsModel(u"b"_s);
    EXPECT_FALSE(relations->canEditAddress(false));
    model->reloadData(true);
    EXPECT_TRUE(rows.at(2)->hasDivider());
    EXPECT_TRUE(rows.at(1)->availableContent()->isOffering());
    // The chooser is the same object as before the reload: it has become editable and still holds
    // its location l2.
    EXPECT_EQ(view->relationsModel(u"b"_s), relations);
    EXPECT_TRUE(relations->canEditAddress(false));
    EXPECT_EQ(relations->getLocation(false).identifier(), u"l2"_s);
}

} // namespace
