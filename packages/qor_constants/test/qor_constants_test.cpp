/*
 * Pins what other code relies on in the constants: how many values each enum has and where they
 * stand, their text forms, the lookup of a server by name, and how endpoint parts join into paths.
 * A failure here means that a stored name, a switch on a position or a request path would change
 * its meaning.
 */
#include <qor_constants/endpoints.h>
#include <qor_constants/qor_constants.h>

#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Views and editors switch on positions, so a value slipping to another place is a real fault.
TEST(ConstantEnums, CountsAndPositions)
{
    // Counts catch a value added or dropped, and the positions below catch one that moved. A count
    // is one more than the last position: 41 values in EditFields put `selection` at 40.
    EXPECT_EQ(enumCount<QorServers>, 6u);
    EXPECT_EQ(enumCount<EditFields>, 41u);
    EXPECT_EQ(enumCount<EditorElements>, 28u);
    EXPECT_EQ(enumCount<EditorFieldValueStatuses>, 5u);
    EXPECT_EQ(enumCount<TransactionActions>, 15u);
    EXPECT_EQ(enumCount<ScreenSize>, 4u);
    EXPECT_EQ(enumCount<FormContents>, 4u);
    EXPECT_EQ(enumCount<UidChipSizes>, 2u);
    EXPECT_EQ(enumCount<FilterContexts>, 1u);
    EXPECT_EQ(enumCount<QorThemeNames>, 1u);

    EXPECT_EQ(int(QorServers::proxy), 5);
    // Checked in neighbouring pairs, 9 and 10, 19 and 20, 29 and 30, so a shift can be narrowed
    // down to a stretch of the list.
    EXPECT_EQ(int(EditFields::note), 9);
    EXPECT_EQ(int(EditFields::number), 10);
    EXPECT_EQ(int(EditFields::hasChildren), 19);
    EXPECT_EQ(int(EditFields::linkedShipments), 20);
    EXPECT_EQ(int(EditFields::phone), 29);
    EXPECT_EQ(int(EditFields::streetAddress), 30);
    EXPECT_EQ(int(EditFields::selection), 40);
    EXPECT_EQ(int(EditorElements::addItem), 10);
    EXPECT_EQ(int(EditorElements::otherFields), 14);
    EXPECT_EQ(int(EditorElements::transporter), 25);
    EXPECT_EQ(int(EditorElements::multiSelectList), 27);
    // The default is named once more ahead of the values but takes no position itself:
    // persistedValue stands last, at 4, and `back` below at 14.
    EXPECT_EQ(int(EditorFieldValueStatuses::persistedValue), 4);
    EXPECT_EQ(int(TransactionActions::delete_), 0);
    EXPECT_EQ(int(TransactionActions::back), 14);
    EXPECT_EQ(int(ScreenSize::extraLarge), 3);
    EXPECT_EQ(int(FormContents::login), 0);
    EXPECT_EQ(int(FormContents::reset), 1);
    EXPECT_EQ(int(FormContents::server), 2);
    EXPECT_EQ(int(FormContents::authentication), 3);
    EXPECT_EQ(int(UidChipSizes::medium), 1);
}

TEST(ConstantEnums, NamesAndTextForms)
{
    // The text form is the enum's name, a dot and the value's name.
    EXPECT_EQ(enumText(QorServers::live), u"QorServers.live"_s);
    EXPECT_EQ(enumText(EditFields::qord), u"EditFields.qord"_s);
    EXPECT_EQ(enumText(EditFields::selection), u"EditFields.selection"_s);
    EXPECT_EQ(enumText(EditorElements::multiSelectList), u"EditorElements.multiSelectList"_s);
    EXPECT_EQ(enumText(EditorFieldValueStatuses::newValue), u"EditorFieldValueStatuses.newValue"_s);
    EXPECT_EQ(enumText(TransactionActions::createReturn), u"TransactionActions.createReturn"_s);
    // `delete` is a C++ keyword, so the enumerator carries an underscore that its text form leaves
    // out.
    EXPECT_EQ(enumText(TransactionActions::delete_), u"TransactionActions.delete"_s);
    EXPECT_EQ(enumText(ScreenSize::extraLarge), u"ScreenSize.extraLarge"_s);
    EXPECT_EQ(enumText(FormContents::authentication), u"FormContents.authentication"_s);
    EXPECT_EQ(enumText(UidChipSizes::medium), u"UidChipSizes.medium"_s);
    EXPECT_EQ(enumText(FilterContexts::shipments), u"FilterContexts.shipments"_s);
    EXPECT_EQ(enumText(QorThemeNames::qorDashboard), u"QorThemeNames.qorDashboard"_s);

    EXPECT_EQ(findEnumByName<TransactionActions>(u"delete"), TransactionActions::delete_);
    // Lookup knows only the public name, not the spelling used in code.
    EXPECT_EQ(findEnumByName<TransactionActions>(u"delete_"), std::nullopt);
}

struct ServerCase
{
    QString name;
    QorServers server;
};

class ServerByName : public ::testing::TestWithParam<ServerCase>
{
};

TEST_P(ServerByName, MatchesExactlyElseLive)
{
    EXPECT_EQ(nameToQorServer(GetParam().name), GetParam().server);
}

// The last three cases fall back to `live`: "Stage" differs in case, the null string is empty, and
// "staging" only resembles a known name.
INSTANTIATE_TEST_SUITE_P(Names, ServerByName,
    ::testing::Values(ServerCase {u"stage"_s, QorServers::stage},
        ServerCase {u"proxy"_s, QorServers::proxy},
        ServerCase {u"localhost"_s, QorServers::localhost},
        ServerCase {u"Stage"_s, QorServers::live}, ServerCase {QString(), QorServers::live},
        ServerCase {u"staging"_s, QorServers::live}),
    qor_test::CaseName());

TEST(Endpoints, PathsJoinAsTheServiceExpects)
{
    const QString id = u"S1"_s;
    // Path parts bring their own leading slash; only an id needs one put before it.
    EXPECT_EQ(Endpoints::relations + Endpoints::unregistered + u'/' + id,
        u"/relations/unregistered/S1"_s);
    EXPECT_EQ(Endpoints::locations + u"/L1"_s + Endpoints::shipments + Endpoints::templates,
        u"/locations/L1/shipments/templates"_s);
    EXPECT_EQ(Endpoints::shipments + u'/' + id + Endpoints::correctionAccept,
        u"/shipments/S1/correction/accept"_s);
    EXPECT_EQ(Endpoints::passwordResetRequest, u"/password/reset/request");
    // The one path here without a leading slash, so it can't be joined like the others.
    EXPECT_EQ(Endpoints::coreItems, u"coreItems");
}
