/*
 * Checks how JSON records become permissions, roles, location entries and user profiles, starting
 * with the camel case conversion that record keys such as "add_api" need before they match a
 * permission name. The readers fail in two ways, and the tests keep them apart.
 * readRolePermissions and UserProfile::fromJson throw EntityMappingError, while the fromDynamic
 * readers log the record and still return a value. Tests of the logging readers therefore create a
 * LogCapture before the first read and clear it between records whose messages are counted
 * separately.
 */
#include <qor_entities/camel_case.h>
#include <qor_entities/json.h>
#include <qor_entities/user_profile.h>

#include "role_permissions_p.h"

#include <qor_test_support/log_capture.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include "record_cases.h"

#include <QSet>

using namespace Qt::StringLiterals;
using entities_test::RecordCase;

// ---------------------------------------------------------------------------------------------
// Camel case

struct CamelCase
{
    // Becomes part of the generated test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *label;
    QString name;
    QString expected;
};

class CamelCaseName : public ::testing::TestWithParam<CamelCase>
{
};

TEST_P(CamelCaseName, JoinsWordsWithCapitals)
{
    EXPECT_EQ(toCamelCase(GetParam().name), GetParam().expected);
}

// Input without lower case letters is split at separators only, so "ADD" gives "add", while in
// "view_API" each capital starts a word of its own and "viewAPI" comes out. QString equality
// treats null and empty alike, so the last two cases don't tell which of them is returned.
INSTANTIATE_TEST_SUITE_P(Names, CamelCaseName,
    ::testing::Values(CamelCase {"snake_case", u"add_location_roles"_s, u"addLocationRoles"_s},
        CamelCase {"upper_snake_case", u"ADD_LOCATION_ROLES"_s, u"addLocationRoles"_s},
        CamelCase {"kebab_case", u"add-location-roles"_s, u"addLocationRoles"_s},
        CamelCase {"camel_case", u"addLocationRoles"_s, u"addLocationRoles"_s},
        CamelCase {"pascal_case", u"AddLocationRoles"_s, u"addLocationRoles"_s},
        CamelCase {"spaces_and_dots", u"add location.roles"_s, u"addLocationRoles"_s},
        CamelCase {"slashes", u"add/location\\roles"_s, u"addLocationRoles"_s},
        CamelCase {"outer_and_double_underscores", u"__add__api_"_s, u"addApi"_s},
        CamelCase {"one_word", u"ADD"_s, u"add"_s},
        // Mixed case splits before every capital.
        CamelCase {"capitals_run", u"view_API"_s, u"viewAPI"_s},
        CamelCase {"empty", QString(), QString()},
        CamelCase {"separators_only", u"_-."_s, QString()}),
    qor_test::NameBy<&CamelCase::label>());

// ---------------------------------------------------------------------------------------------
// Permissions and roles

TEST(Permission, EqualityAndHash)
{
    const Permission granted(PermissionTypes::addApi, true);
    EXPECT_EQ(granted, Permission::fromJson(u"addApi"_s, true));
    EXPECT_NE(granted, Permission(PermissionTypes::addApi, false));
    EXPECT_NE(granted, Permission(PermissionTypes::viewApi, true));
    // Equal permissions must hash alike, or a QSet could keep both copies.
    EXPECT_EQ(qHash(granted), qHash(Permission::fromJson(u"addApi"_s, true)));

    // The first two elements are equal and collapse into one; the third differs in its flag alone
    // and stays, which leaves 2.
    const QSet<Permission> set {granted, Permission(PermissionTypes::addApi, true),
        Permission(PermissionTypes::addApi, false)};
    EXPECT_EQ(set.size(), 2);

    // The lookup takes the exact camel case spelling and converts nothing, so a key from a record
    // has to pass through toCamelCase first.
    EXPECT_TRUE(Permission::doesExist(u"viewBilling"_s));
    EXPECT_FALSE(Permission::doesExist(u"view_billing"_s));
    EXPECT_FALSE(Permission::doesExist(u"viewbilling"_s));
}

TEST(RolePermissions, CamelCasedKnownNamesOnly)
{
    const QList<Permission> permissions = readRolePermissions(Json::parse(
        R"({"add_api": true, "view_billing": false, "some_other_right": true, "ADD_USERS": true})"));
    // List equality depends on order, so this also fixes that results follow the record: sorting
    // by key would put "ADD_USERS" first. "some_other_right" becomes "someOtherRight", which is no
    // known permission, and is dropped.
    EXPECT_EQ(permissions,
        (QList<Permission> {Permission(PermissionTypes::addApi, true),
            Permission(PermissionTypes::viewBilling, false),
            Permission(PermissionTypes::addUsers, true)}));
    // A skipped name may hold anything.
    EXPECT_TRUE(readRolePermissions(Json::parse(R"({"some_other_right": "yes"})")).isEmpty());
    EXPECT_TRUE(readRolePermissions(Json::parse(R"(["add_api"])")).isEmpty());
    // A known name must hold a boolean; unlike the skipped name above, it is not ignored.
    EXPECT_THROW(
        (void)readRolePermissions(Json::parse(R"({"add_api": "yes"})")), EntityMappingError);
}

TEST(RoleReader, ReadsAndChecksTheRecord)
{
    LogCapture capture;
    (void)Role::fromDynamic(Json::parse(R"({"_id": "R1", "name": "Planner", "immutable": true,
        "permissions": {"add_api": true, "other": 3}, "defaultShipmentTemplate": {"a": "T1"}})"));
    (void)Role::fromDynamic(
        Json::parse(R"({"permissions": "all", "defaultShipmentTemplate": []})"));
    (void)Role::fromDynamic(Json("R1"));
    // None of the three reads counts as a failure: an unknown permission may hold a number,
    // permissions or a template map of another JSON type are tolerated, and so is a record that is
    // a bare string.
    EXPECT_EQ(capture.count(), 0);

    // Here the containers have the right type but a value inside is wrong, or a plain field is,
    // and that does get logged.
    for (const char *bad :
        {R"({"permissions": {"add_api": "yes"}})", R"({"defaultShipmentTemplate": {"a": 1}})",
            R"({"name": 5})", R"({"immutable": "no"})"}) {
        capture.clear();
        (void)Role::fromDynamic(Json::parse(bad));
        // The message holds the record as compact JSON, so the spaces are removed from the literal
        // before comparing. This works only while no string value in these records contains a
        // space.
        EXPECT_TRUE(capture.loggedOnce(
            u"Failed to map LocationRole: "_s + QString::fromUtf8(bad).remove(u' ')))
            << bad;
    }
}

// ---------------------------------------------------------------------------------------------
// Location entries

TEST(LocationRoleReader, BadRoleStillReadsTheLocation)
{
    LogCapture capture;
    const LocationRole entry = LocationRole::fromDynamic(Json::parse(R"({
        "location": {"_id": "L1", "name": "Depot"}, "unreadNotifications": 2,
        "locationRole": {"permissions": {"add_api": "yes"}}})"));
    // The unreadable permission costs the entry its role only; the location beside it is kept.
    EXPECT_EQ(entry.location().id(), u"L1"_s);
    EXPECT_EQ(entry.location().name(), u"Depot"_s);
    EXPECT_TRUE(capture.loggedOnce(u"Failed to map LocationRole: "_s));
}

TEST(LocationRoleReader, FailuresGiveThePlaceholder)
{
    LogCapture capture;
    const LocationRole bad = LocationRole::fromDynamic(
        Json::parse(R"({"location": {"_id": "L1"}, "unreadNotifications": 2.5})"));
    // A fractional count fails the whole entry, so even the readable location "L1" is lost.
    // isSameObject compares identity, which shows that the shared placeholder came back and not
    // merely an equal entry.
    EXPECT_TRUE(bad.isSameObject(LocationRole::placeholder()));
    EXPECT_TRUE(bad.location().isSameObject(Location::placeholder()));
    EXPECT_TRUE(capture.loggedOnce(
        u"Failed to map LocationRole: {\"location\":{\"_id\":\"L1\"},\"unreadNotifications\":2.5}"_s));

    capture.clear();
    // A record that is no object, or an object without a location, counts as absent data:
    // placeholders are returned and nothing is logged.
    EXPECT_TRUE(LocationRole::fromDynamic(Json("L1")).isSameObject(LocationRole::placeholder()));
    EXPECT_TRUE(
        LocationRole::fromDynamic(Json::object()).location().isSameObject(Location::placeholder()));
    EXPECT_EQ(capture.count(), 0);
}

// ---------------------------------------------------------------------------------------------
// Profile

TEST(UserProfileReader, ReadsTheProfile)
{
    LogCapture capture;
    const UserProfile profile = UserProfile::fromJson(Json::parse(R"({
        "_id": "U1", "language": "nl", "defaultLocation": "L2", "firstName": "Ann",
        "email": "a@b.c", "isCompanyAdmin": true, "company": {"_id": "C1", "name": "Acme"},
        "locations": [{"location": {"_id": "L1", "name": "Depot"}}, {"location": "L2"},
                      {"location": {"_id": "L3"}, "unreadNotifications": "many"}]})"));
    EXPECT_EQ(profile.id(), u"U1"_s);
    EXPECT_TRUE(profile.isNotEmpty());
    EXPECT_EQ(profile.language(), u"nl"_s);
    EXPECT_EQ(profile.defaultLocation(), u"L2"_s);
    ASSERT_EQ(profile.locations().size(), 3);
    EXPECT_EQ(profile.locations()[0].location().name(), u"Depot"_s);
    // A bare id names the location too.
    EXPECT_EQ(profile.locations()[1].location().id(), u"L2"_s);
    // With no name in the record, the id stands in for it.
    EXPECT_EQ(profile.locations()[1].location().name(), u"L2"_s);
    // One unreadable entry does not fail the profile.
    EXPECT_TRUE(profile.locations()[2].isSameObject(LocationRole::placeholder()));
    EXPECT_TRUE(capture.loggedOnce(u"Failed to map LocationRole: "_s));
    // Even a filled profile serialises to an empty object, so it can't be restored from its own
    // JSON.
    EXPECT_EQ(profile.toJson(), Json::object());
}

TEST(UserProfileReader, DefaultsAndPlaceholder)
{
    const UserProfile bare = UserProfile::fromJson(Json::object());
    // The default language applies to a record that lacks the member; the placeholder below has an
    // empty language instead. Both still count as empty, so the language doesn't make a profile
    // non-empty.
    EXPECT_EQ(bare.language(), u"en"_s);
    EXPECT_EQ(bare.defaultLocation(), QString());
    EXPECT_TRUE(bare.locations().isEmpty());
    EXPECT_TRUE(bare.isEmpty());

    const UserProfile placeholder = UserProfile::placeholder();
    EXPECT_EQ(placeholder.language(), QString());
    EXPECT_TRUE(placeholder.isEmpty());
    EXPECT_TRUE(placeholder.isSameObject(UserProfile::placeholder()));
}

using UnreadableProfile = entities_test::RecordTable;

TEST_P(UnreadableProfile, Raises)
{
    EXPECT_THROW((void)UserProfile::fromJson(Json::parse(GetParam().record)), EntityMappingError);
}

// Each record has a single member of the wrong type. Defaults cover missing members only, so false
// for "mfa" is an error and not read as absent. "locations" itself must be an array, whereas a bad
// element inside the array merely becomes a placeholder.
INSTANTIATE_TEST_SUITE_P(Records, UnreadableProfile,
    ::testing::Values(RecordCase {"object_locations", R"({"locations": {"location": "L1"}})"},
        RecordCase {"text_locations", R"({"locations": "L1"})"},
        RecordCase {"numeric_id", R"({"_id": 1})"},
        RecordCase {"bool_language", R"({"language": true})"},
        RecordCase {"bool_mfa", R"({"mfa": false})"},
        RecordCase {"text_admin", R"({"isCompanyAdmin": "yes"})"}),
    qor_test::CaseName());
