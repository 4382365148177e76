/*
 * Checks how API exceptions are built, thrown and read back. The parameterised suite feeds JSON
 * bodies to build() and compares dynamic types, before and after raise(); the typed suite throws
 * each listed kind with a text payload and catches it by the base. Two single tests cover a
 * carried HTTP response and the separate mapper exception.
 */
#include <qor_entities/json.h>
#include <qor_exceptions/exceptions.h>

#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <type_traits>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {

struct BuildCase
{
    const char *name;
    const char *body;
    // A pointer, since std::type_info can't be copied; typeid objects live until the program ends.
    const std::type_info *kind;
};

class ApiExceptionBuild : public ::testing::TestWithParam<BuildCase>
{
};

TEST_P(ApiExceptionBuild, ChoosesTheKindByTheBodysName)
{
    const Json body = Json::parse(GetParam().body);
    const std::unique_ptr<APIException> built = APIException::build(body);
    ASSERT_NE(built, nullptr);
    // Dereferencing gives the dynamic type, so a ValidationException held as APIException is told
    // apart.
    EXPECT_EQ(std::string(typeid(*built).name()), std::string(GetParam().kind->name()));
    ASSERT_NE(built->body(), nullptr);
    EXPECT_EQ(*built->body(), body);

    // raise() throws the built kind, not the base it is held by.
    try {
        built->raise();
    } catch (const APIException &raised) {
        // Catching by reference keeps the dynamic type; by value, the object would be sliced to
        // APIException.
        EXPECT_EQ(std::string(typeid(raised).name()), std::string(GetParam().kind->name()));
        EXPECT_EQ(raised.body(), built->body()); // copies share the payload
    }
}

// Only a string under "name" in an object can select a kind: a missing key, the number 7 and a
// list all fall back to APIException, as does the unknown word "NotFound".
INSTANTIATE_TEST_SUITE_P(Bodies, ApiExceptionBuild,
    ::testing::Values(
        BuildCase {"validation",
            R"({"name":"ValidationError","message":"bad"})", &typeid(ValidationException)},
        BuildCase {"rate_limit", R"({"name":"RateLimitException"})", &typeid(RateLimitException)},
        BuildCase {"empty_object", R"({})", &typeid(APIException)},
        BuildCase {"unknown_name", R"({"name":"NotFound"})", &typeid(APIException)},
        BuildCase {"numeric_name", R"({"name":7})", &typeid(APIException)},
        BuildCase {"list_body", R"(["ValidationError"])", &typeid(APIException)}),
    qor_test::CaseName());

template<typename Kind>
class ApiExceptionKind : public ::testing::Test
{
};
using Kinds = ::testing::Types<BadApiResponseException, ApiNotImplementedException,
    MaxSizeExceedException, RateLimitException, NotFoundException, ValidationException,
    AccessForbiddenException, InternalServerException>;
TYPED_TEST_SUITE(ApiExceptionKind, Kinds);

TYPED_TEST(ApiExceptionKind, IsAnApiExceptionCarryingItsPayload)
{
    try {
        // A QString payload makes message() non-null and body() null.
        throw TypeParam(u"why"_s);
    } catch (const APIException &error) {
        ASSERT_NE(error.message(), nullptr);
        EXPECT_EQ(*error.message(), u"why"_s);
        EXPECT_EQ(error.body(), nullptr);
        EXPECT_NE(std::string(error.what()).find("why"), std::string::npos);
    }
}

TEST(ApiExceptionPayload, CarriesTheResponseOfAFailedPost)
{
    HttpResponse response {401, u"Unauthorized"_s, {{u"content-type"_s, u"application/json"_s}},
        R"({"data":{"email":"UNKNOWN"}})"};
    try {
        throw BadApiResponseException(response);
    } catch (const APIException &error) {
        const HttpResponse *carried = error.response();
        ASSERT_NE(carried, nullptr);
        EXPECT_EQ(carried->statusCode, 401);
        // Stored as "content-type", asked for as "Content-Type": the lookup must ignore case.
        EXPECT_EQ(carried->header(u"Content-Type"_s), u"application/json"_s);
        EXPECT_EQ(Json::parse(carried->bodyText().toStdString())["data"]["email"], "UNKNOWN");
    }
}

TEST(MapperExceptionTest, CarriesItsMessageAndIsNoApiException)
{
    // A handler for APIException therefore lets mapping errors pass, which is checked at compile
    // time.
    static_assert(!std::is_base_of_v<APIException, MapperException>);
    static_assert(std::is_base_of_v<std::exception, MapperException>);
    const MapperException error(u"qord can not be mapped to a TransactionField"_s);
    EXPECT_EQ(error.message(), u"qord can not be mapped to a TransactionField"_s);
    EXPECT_EQ(std::string(error.what()), "qord can not be mapped to a TransactionField");
}

} // namespace
