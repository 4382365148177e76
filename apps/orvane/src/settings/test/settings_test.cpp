// The application's settings: the camel-case texts of translation keys, the theme and its
// mode, and the language model the settings build.
#include "preferences_fixture.h"

#include <settings/camel_case.h>
#include <settings/settings_controller.h>

#include <qor_shared_preferences/qor_shared_preferences.h>

#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <ostream>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

struct CamelCase
{
    const char *name;
    const char *key;
    const char *expected;
};

void PrintTo(const CamelCase &c, std::ostream *os)
{
    *os << '"' << c.key << "\" -> \"" << c.expected << '"';
}

class CamelCaseKey : public ::testing::TestWithParam<CamelCase>
{
};

TEST_P(CamelCaseKey, FollowsTheWordRules)
{
    EXPECT_EQ(camelCase(QString::fromUtf8(GetParam().key)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Keys, CamelCaseKey,
    ::testing::Values(CamelCase {"dotted_snake", "orvane.files_dropzone", "orvaneFilesDropzone"},
        CamelCase {"dotted_snake_short", "core.login_email", "coreLoginEmail"},
        CamelCase {"one_word", "map", "map"},
        CamelCase {"empty", "", ""}, CamelCase {"separators_only", "  ._- ", ""},
        // Separators: any run of other characters, with the ends trimmed.
        CamelCase {"padded_double_underscores",
            "  editor_element.shipment__sender_details  ", "editorElementShipmentSenderDetails"},
        CamelCase {"space_and_dash", "first second-third", "firstSecondThird"},
        // Case changes inside a word: lower or digit before a capital, and the last capital of
        // a run that starts a lower-case run.
        CamelCase {"camel_case", "camelCaseKey", "camelCaseKey"},
        CamelCase {"acronym_first", "HTMLParser", "htmlParser"},
        CamelCase {"acronym_inside", "myXMLFile", "myXmlFile"},
        CamelCase {"acronym_only", "ABC", "abc"},
        CamelCase {"digit_before_capital", "version2Beta", "version2Beta"},
        CamelCase {"digits_in_words", "a1b_2c", "a1b2c"},
        CamelCase {"upper_word", "MAP", "map"}, CamelCase {"mixed_case_words", "Map_KEY", "mapKey"},
        // The apostrophe belongs to the word; letters beyond A to Z part words.
        CamelCase {"apostrophe", "don't_stop", "don'tStop"},
        CamelCase {"non_ascii_letter", "caf\u00e9_bar", "cafBar"}),
    qor_test::CaseName());

class SettingsControllerTest : public PreferencesFolderTest
{
};

TEST_F(SettingsControllerTest, LoadingTheSettingsFollowsTheSystemAndNotifies)
{
    SettingsController controller;
    EXPECT_FALSE(controller.themeMode().has_value());

    QSignalSpy changes(&controller, &ChangeNotifier::changed);
    await(controller.loadSettings());
    EXPECT_EQ(controller.themeMode(), std::optional(ThemeMode::system));
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(SettingsControllerTest, SourceColorIsTheThemesPrimary)
{
    SettingsController controller;
    const ThemeHandle theme = controller.materialTheme();
    ASSERT_TRUE(theme);
    EXPECT_TRUE(theme->primaryColor.isValid());
    EXPECT_EQ(controller.sourceColor(), theme->primaryColor);
}

TEST_F(SettingsControllerTest, LanguageModelShowsKeysInCamelCase)
{
    SettingsController controller;
    auto model = controller.buildLanguageModel();
    ASSERT_TRUE(model);
    await(model->isLoaded());

    EXPECT_EQ(model->translate(u"core.login_email"_s), u"coreLoginEmail"_s);
    EXPECT_EQ(model->translate(u"core.login_email"_s, {.capitalize = true}), u"CoreLoginEmail"_s);
    EXPECT_EQ(model->translate(u"map"_s), u"map"_s);
}

TEST_F(SettingsControllerTest, EveryLanguageModelIsNewAndOffersTheSupportedLocales)
{
    SettingsController controller;
    auto first = controller.buildLanguageModel();
    auto second = controller.buildLanguageModel();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    await(first->isLoaded());
    await(second->isLoaded());

    // Only the two supported locales are found by their tags; any other falls back to English.
    EXPECT_EQ(second->getLocale(u"nl-NL"_s), QLocale(QLocale::Dutch, QLocale::Netherlands));
    EXPECT_EQ(second->getLocale(u"de-DE"_s), QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(SettingsControllerTest, MembersTheApplicationDoesNotOfferRaise)
{
    SettingsController controller;
    EXPECT_THROW((void)controller.statusColor(TransactionStatuses::active), NotImplementedError);
    EXPECT_THROW((void)controller.localeDisplayName(QLocale(QLocale::Dutch)), NotImplementedError);
}

} // namespace
