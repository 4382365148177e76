/*
 * Pins the numbers and text forms of the entity enums, so that a member added, moved or renamed
 * shows up here. The first test fixes member counts and selected positions, the second the text
 * written out, and the third the text read in. Lookups do not report failure: text that matches no
 * name gives a fixed member of that enum.
 */
#include <qor_entities/entity_enums.h>

#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Positions start at zero, so a last member sits at its count minus one: PermissionTypes has 104
// members and placeholder is 103, TransactionFields has 39 and logs is 38. Inserting a member
// earlier in the list shifts the values after it and breaks these checks.
TEST(EntityEnums, CountsAndBindingPositions)
{
    EXPECT_EQ(enumCount<TransactionTypes>, 8u);
    EXPECT_EQ(enumCount<TransactionStatuses>, 10u);
    EXPECT_EQ(enumCount<ApiResources>, 3u);
    EXPECT_EQ(enumCount<TransactionFields>, 39u);
    EXPECT_EQ(enumCount<ItemContentsFields>, 10u);
    EXPECT_EQ(enumCount<ItemBalances>, 3u);
    EXPECT_EQ(enumCount<ItemConditions>, 5u);
    EXPECT_EQ(enumCount<UidStates>, 5u);
    EXPECT_EQ(enumCount<TransactionPermissions>, 13u);
    EXPECT_EQ(enumCount<TransactionRoles>, 14u);
    EXPECT_EQ(enumCount<TransactionLogCodes>, 11u);
    EXPECT_EQ(enumCount<PermissionTypes>, 104u);

    EXPECT_EQ(int(TransactionStatuses::frozen), 9);
    EXPECT_EQ(int(TransactionFields::qord), 33);
    EXPECT_EQ(int(TransactionFields::logs), 38);
    EXPECT_EQ(int(TransactionFields::content), 13);
    EXPECT_EQ(int(PermissionTypes::placeholder), 103);
    EXPECT_EQ(int(PermissionTypes::viewApi), 23);
    EXPECT_EQ(int(PermissionTypes::acceptRequests), 30);
    EXPECT_EQ(enumName(PermissionTypes::transportRouteReturnWhileOffloading),
              u"transportRouteReturnWhileOffloading"_s);
}

// The text is the type name, a dot and the member name. The trailing underscore that keeps delete_
// clear of the C++ keyword is dropped, while the inner one in balance_correction stays.
TEST(EntityEnums, TextForms)
{
    EXPECT_EQ(enumText(TransactionTypes::outboundShipment), u"TransactionTypes.outboundShipment"_s);
    EXPECT_EQ(enumText(TransactionPermissions::delete_), u"TransactionPermissions.delete"_s);
    EXPECT_EQ(enumText(ItemBalances::balance_correction), u"ItemBalances.balance_correction"_s);
    EXPECT_EQ(enumText(TransactionLogCodes::unMapped), u"TransactionLogCodes.unMapped"_s);
}

// Case, underscores and surrounding spaces all count in a match, so "Qord", "in_transit" and "
// dirty" each land on a fallback.
TEST(EntityEnums, LookupsAreExactWithTheirFallbacks)
{
    EXPECT_EQ(nameToTransactionField(u"qord"), TransactionFields::qord);
    EXPECT_EQ(nameToTransactionField(u"Qord"), TransactionFields::note);
    EXPECT_EQ(nameToTransactionField(u""), TransactionFields::note);
    EXPECT_EQ(nameToTransactionField(u"logs"), TransactionFields::logs);

    EXPECT_EQ(nameToTransactionStatus(u"inTransit"), TransactionStatuses::inTransit);
    // A result of frozen can also mean an unknown name, so callers cannot tell the two apart by
    // the result alone.
    EXPECT_EQ(nameToTransactionStatus(u"in_transit"), TransactionStatuses::frozen);
    EXPECT_EQ(nameToTransactionStatus(u"new"), TransactionStatuses::frozen);
    EXPECT_EQ(nameToTransactionStatus(u"accepted"), TransactionStatuses::accepted);

    EXPECT_EQ(nameToTransactionType(u"shipment"), TransactionTypes::placeholder);
    EXPECT_EQ(nameToTransactionType(u"pickUpRequest"), TransactionTypes::pickUpRequest);

    EXPECT_EQ(nameToItemBalance(u"balance_correction"), ItemBalances::balance_correction);
    EXPECT_EQ(nameToItemBalance(u"balanceCorrection"), ItemBalances::balance);
    EXPECT_EQ(nameToItemBalance(u"sale"), ItemBalances::sale);

    EXPECT_EQ(nameToItemCondition(u"Broken"), ItemConditions::whole);
    EXPECT_EQ(nameToItemCondition(u"missing"), ItemConditions::missing);
    EXPECT_EQ(nameToItemCondition(u" dirty"), ItemConditions::whole);

    EXPECT_EQ(nameToItemContentsField(u"quantity"), ItemContentsFields::item);
    EXPECT_EQ(nameToItemContentsField(u"uids"), ItemContentsFields::uids);
}
