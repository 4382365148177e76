/*
 * Checks what the template name dialog saves, how it closes and where its texts come from. A table
 * of typed names drives the save button; single tests cover cancelling, a refresh and the
 * translations. The last test changes static storage settings, which would outlive it, so it
 * resets them at the end.
 */
#include <qor_entities/json.h>
#include <qor_modals/set_template_name_dialog.h>

#include <qor_buttons/cancel_button.h>
#include <qor_buttons/save_button.h>
#include <qor_elements/popup_header.h>
#include <qor_language/localized_language_model.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <view_framework/scope.h>

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct SaveCase
{
    // Becomes part of the test's name, for which gtest takes letters and digits but no blanks.
    const char *name;
    const char *typed;
    // Nothing when the callback must not be called.
    const char *saved;
    QDialog::DialogCode result;
};

// gtest finds this by its argument type and prints the row's name instead of its raw bytes.
void PrintTo(const SaveCase &c, std::ostream *os)
{
    *os << c.name;
}

class TemplateNameSave : public ::testing::TestWithParam<SaveCase>
{
};

TEST_P(TemplateNameSave, TrimsAndSavesOnlyANameThenCloses)
{
    const SaveCase &c = GetParam();
    // A list, so that a missing call and a repeated one both show up.
    std::vector<QString> saved;
    SetTemplateNameDialog dialog(
        QString(), [&saved](const QString &name) { saved.push_back(name); });
    // show() returns at once, whereas exec() would block before the test could type.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(dialog.nameBox(), QString::fromUtf8(c.typed));
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    // A null entry stands for no call at all, which is not the same as saving an empty string.
    const std::vector<QString> expected
        = c.saved ? std::vector<QString> {QString::fromUtf8(c.saved)} : std::vector<QString> {};
    EXPECT_EQ(saved, expected);
    // The dialog closes for each row; only its result tells a saved name from none.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), c.result);
}

// Blanks go from both ends, while the one inside "Weekly run" stays.
INSTANTIATE_TEST_SUITE_P(Names, TemplateNameSave,
    ::testing::Values(SaveCase {"blanksAround", "  Weekly run \t", "Weekly run", QDialog::Accepted},
        SaveCase {"empty", "", nullptr, QDialog::Rejected},
        SaveCase {"blanksOnly", "   ", nullptr, QDialog::Rejected}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SetTemplateNameDialogTest, CancelClosesWithoutSaving)
{
    int saves = 0;
    // Starts with a usable name, so the count of 0 is due to cancelling and not to an empty box.
    SetTemplateNameDialog dialog(QStringLiteral("Returns"), [&saves](const QString &) { ++saves; });
    dialog.show();
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(saves, 0);
}

TEST(SetTemplateNameDialogTest, TypedTextSurvivesARefresh)
{
    SetTemplateNameDialog dialog(QStringLiteral("Returns"), {});
    dialog.show();
    EXPECT_EQ(dialog.nameBox()->text(), QStringLiteral("Returns"));
    // Makes the box differ from the name passed in, so a refresh that filled it again would lose
    // the addition.
    QTest::keyClicks(dialog.nameBox(), QStringLiteral(" May"));
    dialog.refresh();
    EXPECT_EQ(dialog.nameBox()->text(), QStringLiteral("Returns May"));
}

TEST(SetTemplateNameDialogTest, TextsComeFromTheLanguageModelAboveOrAreTheKeys)
{
    {
        // Without a parent there is no language model above the dialog, and the bare keys appear.
        SetTemplateNameDialog dialog(QString(), {});
        EXPECT_EQ(dialog.header()->text(), QStringLiteral("template.modal_set_name"));
        EXPECT_EQ(dialog.saveButton()->label(), QStringLiteral("template.modal_button_save"));
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QorSharedPreferences::setStorageDirectory(folder.path());
    LocalizedLanguageModel::setApplicationSupportDirectory(folder.path());
    {
        QWidget host;
        // The model belongs to the scope of host, and the dialog reaches it by having host as its
        // parent.
        auto *language = Scope::of(&host)->own(std::make_unique<LocalizedLanguageModel>(
            [](QLocale) -> QCoro::Task<Json> { co_return Json::object(); },
            [](const QString &key, const TranslationParams &) -> QString {
                // Drops the part before the first dot: "template.modal_set_name" becomes "name
                // modal_set_name". The lower-case start lets the checks below see where a capital
                // is added.
                return QStringLiteral("name ") + key.section(u'.', 1);
            },
            [] { return QList<QLocale> {QLocale(QLocale::English, QLocale::UnitedStates)}; }));
        // Loading is a coroutine, so the test waits for it before reading texts.
        testing_support::await(language->isLoaded());
        SetTemplateNameDialog dialog(QString(), {}, &host);
        // The header and both buttons capitalise the translation, the prompt shows it unchanged,
        // and the bare keys above stay in lower case.
        EXPECT_EQ(dialog.header()->text(), QStringLiteral("Name modal_set_name"));
        EXPECT_EQ(dialog.prompt()->text(), QStringLiteral("name modal_enter_name"));
        EXPECT_EQ(dialog.cancelButton()->label(), QStringLiteral("Name modal_button_cancel"));
        EXPECT_EQ(dialog.saveButton()->label(), QStringLiteral("Name modal_button_save"));
    }
    // Runs after the inner block has destroyed the dialog, the host and its model.
    QorSharedPreferences::setStorageDirectory({});
    LocalizedLanguageModel::setApplicationSupportDirectory({});
}

} // namespace
