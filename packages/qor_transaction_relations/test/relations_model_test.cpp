// The address chooser's model: choosing, clearing and removing, the search over both lists, the
// rules the views read, and storing an edited relation.
#include "relations_fixture.h"

#include <qor_elements/custom_expansion_controller.h>
#include <qor_exceptions/exceptions.h>
#include <qor_inputs/text_editing_controller.h>

#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using namespace relations_test;

namespace {

// One row describes a host with this many companies, each with this many locations, and the text
// in the search. The two flags say what must have been chosen without any tap.
struct AutoChoiceCase
{
    const char *label;
    int relations;
    int locations;
    const char *search;
    bool companyChosen;
    bool locationChosen;
};

// The test framework finds this by its argument type and prints the label when a case fails, in
// place of the bytes of the struct.
void PrintTo(const AutoChoiceCase &c, std::ostream *os)
{
    *os << c.label;
}

class AutoChoice : public ::testing::TestWithParam<AutoChoiceCase>
{
};

TEST_P(AutoChoice, ASingleUnfilteredCompanyIsChosenAfterTheFrame)
{
    const AutoChoiceCase &c = GetParam();
    // Each pass gets a host and model of its own, so a choice made for the main address cannot
    // affect the pass for the alternative.
    for (const bool isAlternative : {false, true}) {
        Host host;
        for (int r = 0; r < c.relations; ++r) {
            QList<LocationSpec> locations;
            for (int l = 0; l < c.locations; ++l)
                locations << LocationSpec {u"L%1-%2"_s.arg(r).arg(l), u"Depot %1"_s.arg(l)};
            host.relations << knownRelation(u"R%1"_s.arg(r), u"Company %1"_s.arg(r), locations);
        }
        auto model = host.makeModel();
        // Both addresses may be changed here. Without the permission for the alternative, its pass
        // would not be on equal terms with the main one.
        model->initData(BaseAddress::placeholder(), true, true, BaseAddress::placeholder(), true);
        model->searchController()->setText(QString::fromUtf8(c.search));
        (void)model->buildCompanyValues(isAlternative);
        // A second build in the same frame chooses once.
        (void)model->buildCompanyValues(isAlternative);
        // The count is taken after the search text was set and the lists were built, because
        // setting the text notifies by itself. What is left to count is the deferred choice alone.
        const int changesBefore = host.changes;
        // A fixed wait is used because several cases expect nothing to happen, and there is no
        // condition to wait for in those.
        QTest::qWait(20);

        EXPECT_EQ(model->getCompany(isAlternative).isNotEmpty(), c.companyChosen) << isAlternative;
        EXPECT_EQ(model->getLocation(isAlternative).isNotEmpty(), c.locationChosen);
        const QList<BaseAddress> &reported
            = isAlternative ? host.alternativeAddresses : host.addresses;
        ASSERT_EQ(reported.size(), c.locationChosen ? 1 : 0);
        if (c.locationChosen) {
            EXPECT_EQ(reported.first().location().id(), u"L0-0"_s);
            EXPECT_EQ(reported.first().company().id(), u"C-R0"_s);
        }
        // One notification covers the whole choice. With one company and one location both are
        // set, yet the host hears of a single change.
        EXPECT_EQ(host.changes - changesBefore, c.companyChosen ? 1 : 0);
    }
}

// The third row is the telling one: "comp" matches "Company 0", so one company is listed, but it
// is left by a filter and must not be chosen. The second row stops halfway: the company is chosen,
// its two locations leave the rest to the user, and no address is reported.
INSTANTIATE_TEST_SUITE_P(Lists, AutoChoice,
    ::testing::Values(AutoChoiceCase {"one company, one location", 1, 1, "", true, true},
        AutoChoiceCase {"one company, two locations", 1, 2, "", true, false},
        AutoChoiceCase {"one company left by the search", 1, 1, "comp", false, false},
        AutoChoiceCase {"two companies", 2, 1, "", false, false},
        AutoChoiceCase {"a search matching none", 1, 1, "zzz", false, false},
        AutoChoiceCase {"no relations", 0, 0, "", false, false}),
    qor_test::NameBy<&AutoChoiceCase::label>());

// Both addresses start empty and may be changed and removed, so a test that needs stricter
// permissions or a chosen address calls initData again.
class RelationsModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.relations = threeCompanies();
        model = host.makeModel();
        model->initData(
            BaseAddress::placeholder(), true, true, BaseAddress::placeholder(), true, true);
    }

    // The host must stay declared before the model. The model may still store typed text while it
    // is destroyed, and that call goes to this host.
    Host host;
    std::unique_ptr<RelationsModel> model;
};

TEST_F(RelationsModelTest, ListsAreSortedByCodeUnitsAndFilteredByTheSharedSearch)
{
    EXPECT_EQ(
        names(model->buildCompanyValues(false)), (QStringList {u"Alpha"_s, u"Gamma"_s, u"beta"_s}));
    // With no company chosen, the locations of all companies are listed together. Choosing one
    // narrows the list to its own.
    EXPECT_EQ(names(model->buildLocationValues(false)),
        (QStringList {u"Dock"_s, u"North"_s, u"Quay"_s, u"Yard"_s}));

    QSignalSpy notified(model.get(), &ChangeNotifier::changed);
    // An "a" occurs in all three names, so this text filters nothing away. It shows that a capital
    // typed by the user is matched without regard to case, as "A" itself occurs only in Alpha.
    model->searchController()->setText(u"A"_s);
    EXPECT_EQ(notified.size(), 1);
    EXPECT_EQ(host.changes, 1);
    // The one search text filters both addresses' lists, upper case typed or not.
    EXPECT_EQ(
        names(model->buildCompanyValues(true)), (QStringList {u"Alpha"_s, u"Gamma"_s, u"beta"_s}));
    model->searchController()->setText(u"qua"_s);
    // Gamma does not contain "qua". It is found through its location Quay, so a company stays
    // listed when the text matches one of its locations.
    EXPECT_EQ(names(model->buildCompanyValues(false)), QStringList {u"Gamma"_s});
    EXPECT_EQ(names(model->buildLocationValues(true)), QStringList {u"Quay"_s});
}

TEST_F(RelationsModelTest, ACompanyWithTwoLocationsNotifiesAndReportsNothing)
{
    // Of the three companies only Alpha contains "al", and no location does, so the first value
    // below is certain to be Alpha.
    model->searchController()->setText(u"al"_s);
    const int before = host.changes;
    model->changeCompany(model->buildCompanyValues(false).first(), false);
    // Choosing a company also empties the search, and setting the search notifies when done alone.
    // Together they must still make one notification.
    EXPECT_EQ(host.changes - before, 1);
    EXPECT_TRUE(host.addresses.isEmpty());
    // Had "al" stayed in the search, it could have hidden Dock and North, since neither contains
    // it.
    EXPECT_EQ(model->searchText(), QString());
    EXPECT_TRUE(model->canShowLocations(false));
    EXPECT_FALSE(model->canShowCompanies(false));
    EXPECT_EQ(names(model->buildLocationValues(false)), (QStringList {u"Dock"_s, u"North"_s}));
    // The second argument is the text for no company at all, the third the one for a company that
    // still lacks a location. Here the third is used.
    EXPECT_EQ(model->getCompanyLocationName(false, u"none"_s, u"no location"_s), u"no location"_s);
}

TEST_F(RelationsModelTest, ALocationSetsItsCompanySilentlyThenReports)
{
    // The options are opened first so that their closing can be seen, and before the spy exists so
    // that opening them is not counted.
    model->optionsController->setIsExpanded(true);
    QSignalSpy notified(model.get(), &ChangeNotifier::changed);
    model->changeLocation(DataValue(u"L3"_s, u"Dock"_s, u"dock"_s, true), false);
    // L3 belongs to relation R2, so the company C-R2 is set along with it. Were that step to
    // notify as changeCompany does, there would be two signals, and a listener would briefly see a
    // company without its location.
    EXPECT_EQ(notified.size(), 1);
    EXPECT_EQ(model->getCompany(false).identifier(), u"C-R2"_s);
    ASSERT_EQ(host.addresses.size(), 1);
    EXPECT_EQ(host.addresses.first().location().id(), u"L3"_s);
    EXPECT_FALSE(model->optionsController->isExpanded());
    EXPECT_EQ(model->getCompanyLocationName(false, u"none"_s, u"none"_s), u"Alpha - Dock"_s);
    EXPECT_FALSE(model->canSearchAddress(false));

    // Clearing the location clears the company and reports the placeholder address.
    model->changeLocation(DataValue::empty(), false);
    EXPECT_TRUE(model->getCompany(false).isEmpty());
    ASSERT_EQ(host.addresses.size(), 2);
    EXPECT_TRUE(host.addresses.last().company().id().isEmpty());
    EXPECT_TRUE(host.addresses.last().location().id().isEmpty());
    // With the company gone too, the name falls back to the text for no company, not to the "-"
    // for a missing location.
    EXPECT_EQ(model->getCompanyLocationName(false, u"none"_s, u"-"_s), u"none"_s);
}

TEST_F(RelationsModelTest, UnmatchedAddressesGetFreshLocalRelationsThatAreNotStored)
{
    // A placeholder matches no relation of the host, so the model makes one of its own to edit. It
    // comes with one location, which gives the address fields a place to be written to. Making it
    // is not an edit, so nothing is stored.
    EXPECT_TRUE(model->editedRelation(false).isNew());
    EXPECT_TRUE(model->editedRelation(false).isLocal());
    EXPECT_EQ(model->editedRelation(false).company().locations().size(), 1);
    EXPECT_TRUE(host.stored.isEmpty());

    // The address is matched to the relation that holds it: relations[1] with location 1 is R2 at
    // L3. The alternative is left empty and without permission to change, which hides it.
    model->initData(BaseAddress::placeholder(), true, true, addressOf(host.relations[1], 1));
    EXPECT_EQ(model->editedRelation(false).id(), u"R2"_s);
    EXPECT_EQ(model->getLocation(false).identifier(), u"L3"_s);
    EXPECT_FALSE(model->shouldShowAlternative());
}

struct RemoveCase
{
    const char *label;
    bool isAlternative;
    bool canChange;
    bool canRemove;
    bool locationSet;
    bool removed;
};

void PrintTo(const RemoveCase &c, std::ostream *os)
{
    *os << c.label;
}

class Remove : public ::testing::TestWithParam<RemoveCase>
{
};

// Removing needs both permissions. The main address also needs a chosen location, while the
// alternative can be removed empty, because its whole block goes away.
TEST_P(Remove, FollowsThePermissionsAndTheChosenLocation)
{
    const RemoveCase &c = GetParam();
    Host host;
    host.relations = {knownRelation(u"R1"_s, u"Acme"_s, {{u"L1"_s, u"Yard"_s}})};
    auto model = host.makeModel();
    const BaseAddress chosen
        = c.locationSet ? addressOf(host.relations[0]) : BaseAddress::placeholder();
    // The address under test takes the permissions of the case. When that is the alternative, the
    // main one is empty and fixed, so a mix-up of the two sets of flags would show.
    if (c.isAlternative)
        model->initData(chosen, false, false, BaseAddress::placeholder(), c.canChange, c.canRemove);
    else
        model->initData(BaseAddress::placeholder(), c.canChange, c.canRemove, chosen);
    // The options start open, so that a refused removal, which leaves them open, can be told from
    // one that was carried out.
    model->optionsController->setIsExpanded(true);

    model->remove(c.isAlternative);

    EXPECT_EQ(c.isAlternative ? host.alternativeRemoves : host.removes, c.removed ? 1 : 0);
    // A refused removal is silent: neither the remove callback nor a change reaches the host.
    EXPECT_EQ(host.changes, c.removed ? 1 : 0);
    EXPECT_EQ(model->getLocation(c.isAlternative).isEmpty(), c.removed || !c.locationSet);
    if (!c.isAlternative) {
        EXPECT_EQ(model->optionsController->isExpanded(), !c.removed);
    }
}

// Each refused row differs from an allowed one in the permission it names or in the missing
// location, so a failure points at one rule.
INSTANTIATE_TEST_SUITE_P(Permissions, Remove,
    ::testing::Values(RemoveCase {"main, allowed", false, true, true, true, true},
        RemoveCase {"main, no location", false, true, true, false, false},
        RemoveCase {"main, may not be removed", false, true, false, true, false},
        RemoveCase {"main, may not be changed", false, false, true, true, false},
        RemoveCase {"alternative, no location needed", true, true, true, false, true},
        RemoveCase {"alternative, may not be removed", true, true, false, true, false},
        RemoveCase {"alternative, may not be changed", true, false, true, true, false}),
    qor_test::NameBy<&RemoveCase::label>());

struct EditCase
{
    const char *label;
    bool isAlternative;
    bool canEditAlternative;
    int chosen; // -1 nothing, 0 a relation the server knows, 1 a relation made here
    bool canEditField;
    bool expandEditor;
    bool showAlternative;
};

void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.label;
}

class Edit : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(Edit, TheDetailsFormFollowsTheRelation)
{
    const EditCase &c = GetParam();
    Host host;
    // The order matters, as the case's number is used as an index: 0 is the relation with a server
    // id, 1 the local one. A negative number never reaches the list and gives the placeholder.
    host.relations = {knownRelation(u"R1"_s, u"Acme"_s, {{u"L1"_s, u"Yard"_s}}),
        Relation::fromWhatever(u"Typed Co"_s, u"Typed place"_s)};
    auto model = host.makeModel();
    const BaseAddress alternative
        = c.chosen < 0 ? BaseAddress::placeholder() : addressOf(host.relations[c.chosen]);
    model->initData(alternative, true, true, addressOf(host.relations[0]), c.canEditAlternative);

    EXPECT_EQ(model->canEditField(c.isAlternative), c.canEditField);
    EXPECT_EQ(model->getEditorExpansionController(c.isAlternative)->isExpanded(), c.expandEditor);
    EXPECT_EQ(model->shouldShowAlternative(), c.showAlternative);
}

// The last row looks odd but follows from the rules: an empty address gets a fresh local relation,
// and a fixed alternative with a local relation has its form open. The block itself is hidden, so
// nobody sees that form.
INSTANTIATE_TEST_SUITE_P(Relations, Edit,
    ::testing::Values(EditCase {"main is never editable", false, true, -1, false, false, true},
        EditCase {"alternative, nothing chosen", true, true, -1, true, false, true},
        EditCase {"alternative, known relation", true, true, 0, false, false, true},
        EditCase {"alternative, relation made here", true, true, 1, true, false, true},
        EditCase {"alternative fixed, made here: form open", true, false, 1, false, true, true},
        EditCase {"alternative fixed, known", true, false, 0, false, false, true},
        EditCase {"alternative fixed, empty: hidden", true, false, -1, false, true, false}),
    qor_test::NameBy<&EditCase::label>());

TEST_F(RelationsModelTest, TheFormStartsFromTheChosenLocation)
{
    model->initData(addressOf(host.relations[0]), true, true, BaseAddress::placeholder(), true);
    // The name field starts from the location's name, Yard, and not from that of the company,
    // beta.
    EXPECT_EQ(model->getFieldData(EditFields::name, true)->text(), u"Yard"_s);
    EXPECT_EQ(model->getFieldData(EditFields::city, true)->text(), u"Utrecht"_s);
    // The two addresses keep separate form texts. The main one is empty here, so the alternative's
    // Yard must not turn up in it.
    EXPECT_EQ(model->getFieldData(EditFields::name, false)->text(), QString());
    // A field outside the form has no stored controller.
    EXPECT_EQ(model->getFieldData(EditFields::phone, true)->text(), QString());
}

TEST_F(RelationsModelTest, ARebuildWithTheSameAddressesKeepsTypingAndForm)
{
    model->initData(BaseAddress::placeholder(), true, true, BaseAddress::placeholder(), true, true);
    model->getFieldData(EditFields::streetAddress, true)->setText(u"Harbour 1"_s);
    const auto before = model->getFieldData(EditFields::streetAddress, true);
    model->searchController()->setText(u"ga"_s);

    model->initData(BaseAddress::placeholder(), true, true, BaseAddress::placeholder(), true, true);

    // The second initData brings the same addresses and permissions, as happens when a surrounding
    // view is rebuilt. It must not reset what the user has under way: the search text and the
    // form's controllers.
    EXPECT_EQ(model->searchText(), u"ga"_s);
    EXPECT_EQ(model->getFieldData(EditFields::streetAddress, true), before);
    EXPECT_EQ(model->getFieldData(EditFields::streetAddress, true)->text(), u"Harbour 1"_s);

    // Other addresses are taken as they come.
    model->initData(
        BaseAddress::placeholder(), true, true, addressOf(host.relations[2]), true, true);
    EXPECT_EQ(model->getLocation(false).identifier(), u"L4"_s);
    // Only the main address changed, yet the alternative's form gets new controllers as well: a
    // different address on either side starts both afresh.
    EXPECT_NE(model->getFieldData(EditFields::streetAddress, true), before);
}

TEST(RelationsModelStore, ANewRelationIsCreatedOnceAndUpdatedUnderTheServersId)
{
    Host host;
    host.serverIds = true;
    // The delay keeps the first store suspended while the next edits arrive. Without it the store
    // would be over before the second edit, and the waiting could not be tested.
    host.storeDelayMs = 30;
    auto model = host.makeModel();
    model->initData(BaseAddress::placeholder(), false, false, BaseAddress::placeholder(), true);
    ASSERT_TRUE(model->canEditField(true));

    const auto name = qor_editors::makeTextController(u"Fresh Co"_s);
    model->editAddressData(EditFields::name, true, name);
    // No wait is needed, because the host records the relation before it suspends. The store thus
    // starts within the edit call.
    ASSERT_EQ(host.stored.size(), 1);
    EXPECT_TRUE(host.stored.first().isLocal());
    // Typing on while the first store is under way sends nothing new yet.
    const auto street = qor_editors::makeTextController(u"Kade 1"_s);
    model->editAddressData(EditFields::streetAddress, true, street);
    street->setText(u"Kade 12"_s);
    model->editAddressData(EditFields::streetAddress, true, street);
    EXPECT_EQ(host.stored.size(), 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isPersisting(true); }, 2000));
    // Three edits make two stores: the first edit starts one, and the two made meanwhile are
    // joined into one that follows it. isPersisting stays true across both, so the wait does not
    // end between them.
    ASSERT_EQ(host.stored.size(), 2);
    // The waiting edit went to the stored relation, with everything typed.
    EXPECT_EQ(host.stored[1].id(), u"S1"_s);
    EXPECT_FALSE(host.stored[1].isLocal());
    // The host's answer carries names and ids but drops the street. The model must therefore carry
    // the typed text over to the server's relation itself, or "Kade 12" would be lost.
    EXPECT_EQ(host.stored[1].company().locations().first().streetAddress(), u"Kade 12"_s);
    EXPECT_EQ(model->editedRelation(true).id(), u"S1"_s);
    // The host now names the server's company and location.
    ASSERT_FALSE(host.alternativeAddresses.isEmpty());
    // The ids are built by the fixture from the relation's id S1: C-S1 for the company and L-S1
    // for its location.
    EXPECT_EQ(host.alternativeAddresses.last().company().id(), u"C-S1"_s);
    EXPECT_EQ(host.alternativeAddresses.last().location().id(), u"L-S1"_s);

    // A later edit updates the same relation.
    name->setText(u"Fresh Company"_s);
    model->editAddressData(EditFields::name, true, name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isPersisting(true); }, 2000));
    ASSERT_EQ(host.stored.size(), 3);
    EXPECT_EQ(host.stored[2].id(), u"S1"_s);
    int local = 0;
    for (const Relation &relation : host.stored)
        local += relation.isLocal() ? 1 : 0;
    // Each local relation sent would come back as a new one on the server, so more than one would
    // mean duplicates.
    EXPECT_EQ(local, 1);
}

TEST(RelationsModelStore, EditsHeldWhileTheUserTypesAreStoredOnceOnReleaseOrAtTheEnd)
{
    Host host;
    auto model = host.makeModel();
    model->initData(BaseAddress::placeholder(), false, false, BaseAddress::placeholder(), true);
    const auto name = qor_editors::makeTextController(u"P"_s);
    // The first argument picks the alternative, the second starts or ends the hold. While it is
    // on, edits change the relation but are not sent.
    model->holdStores(true, true);
    model->editAddressData(EditFields::name, true, name);
    name->setText(u"Pier 9"_s);
    model->editAddressData(EditFields::name, true, name);
    EXPECT_TRUE(host.stored.isEmpty());

    model->holdStores(true, false);
    // Two edits were held, and one store goes out with the latest text.
    ASSERT_EQ(host.stored.size(), 1);
    EXPECT_EQ(host.stored.first().company().name(), u"Pier 9"_s);
    // A release with nothing held stores nothing.
    model->holdStores(true, true);
    model->holdStores(true, false);
    EXPECT_EQ(host.stored.size(), 1);

    // The chooser ending while the user types still stores the typing.
    model->holdStores(true, true);
    name->setText(u"Pier 10"_s);
    model->editAddressData(EditFields::name, true, name);
    // Destroying the model is the last chance to send what is held. The host lives longer and
    // records the relation as the store starts, so the result can be checked straight away.
    model.reset();
    ASSERT_EQ(host.stored.size(), 2);
    EXPECT_EQ(host.stored.last().company().name(), u"Pier 10"_s);
}

TEST(RelationsModelStore, AFailedStoreLetsTheNextEditTryAgain)
{
    Host host;
    int attempts = 0;
    // Only two callbacks are given, so the model also has to work without anyone listening for
    // changes.
    auto model = std::make_unique<RelationsModel>(RelationsModel::Host {
        .getRelations = [&host](bool all) { return host.get(all); },
        .persistRelation = [&attempts](Relation) -> QCoro::Task<> {
            ++attempts;
            throw std::runtime_error("offline");
            // This is never reached, but it makes the lambda a coroutine. The exception then ends
            // up in the returned task, as with a real failed store, and is not thrown at the
            // caller of persistRelation.
            co_return;
        },
    });
    model->initData(BaseAddress::placeholder(), false, false, BaseAddress::placeholder(), true);
    model->editAddressData(EditFields::name, true, qor_editors::makeTextController(u"A"_s));
    // A failure must end the persisting state as well. If it did not, the next edit would wait for
    // a store that is already over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isPersisting(true); }, 2000));
    model->editAddressData(EditFields::name, true, qor_editors::makeTextController(u"AB"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return attempts == 2; }, 2000)) << attempts;
}

// The details wait for a name before anything is sent; a refusal is kept with the service's
// words and the texts, and the next release of the form sends them again.
TEST(RelationsModelStore, NothingIsSentWithoutANameAndARefusalWaitsForTheNextRelease)
{
    Host host;
    int refusals = 1;
    auto model = std::make_unique<RelationsModel>(RelationsModel::Host {
        .getRelations = [&host](bool all) { return host.get(all); },
        .persistRelation = [&host, &refusals](Relation relation) -> QCoro::Task<> {
            // The relation is recorded before the refusal, so stored counts the attempts and not
            // the successes. The counter starts at 1: the first call sees 1 and throws, the second
            // sees 0 and keeps the relation.
            host.stored << relation;
            if (refusals-- > 0)
                throw ValidationException(
                    Json::parse(R"({"name": "ValidationError", "message": "no partners today"})"));
            host.keep(relation);
            co_return;
        },
    });
    model->initData(BaseAddress::placeholder(), false, false, BaseAddress::placeholder(), true);
    const auto name = qor_editors::makeTextController();
    const auto street = qor_editors::makeTextController(u"Loskade 9"_s);

    // The street typed and the form left, with no name: nothing is sent, the form says why.
    model->holdStores(true, true);
    model->editAddressData(EditFields::streetAddress, true, street);
    model->holdStores(true, false);
    EXPECT_TRUE(host.stored.isEmpty());
    EXPECT_TRUE(model->waitsForName(true));
    // Nor by an edit outside the form.
    model->editAddressData(EditFields::name, true, name);
    // The name passed in is still empty, so this edit cannot meet the condition, even with no hold
    // in force.
    EXPECT_TRUE(host.stored.isEmpty());

    // Back for the name: the release sends it all, and the service refuses.
    model->holdStores(true, true);
    name->setText(u"Depot Zuid"_s);
    model->editAddressData(EditFields::name, true, name);
    model->holdStores(true, false);
    EXPECT_FALSE(model->waitsForName(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isPersisting(true); }, 2000));
    ASSERT_EQ(host.stored.size(), 1);
    // The street was typed in the first hold and the name in the second. Both arrive in one store,
    // so the text that waited for a name was not dropped.
    EXPECT_EQ(host.stored.first().company().locations().first().streetAddress(), u"Loskade 9"_s);
    EXPECT_EQ(model->storeRefusal(true), std::optional<QString>(u"no partners today"_s));

    // The next release tries again with what the form holds; success clears the refusal.
    model->holdStores(true, true);
    // Nothing was edited in this hold. A release like that normally sends nothing, but the refused
    // texts are still unsent, and so they go out again.
    model->holdStores(true, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isPersisting(true); }, 2000));
    ASSERT_EQ(host.stored.size(), 2);
    EXPECT_EQ(host.stored[1].company().name(), u"Depot Zuid"_s);
    EXPECT_EQ(host.stored[1].company().locations().first().streetAddress(), u"Loskade 9"_s);
    EXPECT_EQ(model->storeRefusal(true), std::nullopt);
}

// The choices are kept between calls as long as the relations do not change, so a view that holds
// them can compare objects to see that its rows still stand.
TEST(RelationsModelChoices, UnfilteredChoicesStayTheSameObjectsWhileTheRelationsDo)
{
    Host host;
    host.relations = {knownRelation(u"R1"_s, u"A"_s, {{u"L1"_s, u"X"_s}}),
        knownRelation(u"R2"_s, u"B"_s, {{u"L2"_s, u"Y"_s}})};
    auto model = host.makeModel();
    const QList<DataValue> first = model->companyChoices(false);
    model->searchController()->setText(u"b"_s);
    const QList<DataValue> second = model->companyChoices(false);
    // The search "b" matches only the second company, yet both are returned: companyChoices
    // ignores the text, unlike buildCompanyValues.
    ASSERT_EQ(second.size(), 2);
    EXPECT_TRUE(first[0].isSameObject(second[0]));
    // The model is not told of the new relation, so it has to notice the change itself at the next
    // call. A company without locations is listed too.
    host.relations << knownRelation(u"R3"_s, u"C"_s, {});
    EXPECT_EQ(model->companyChoices(false).size(), 3);
}

} // namespace
