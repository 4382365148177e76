// A fresh folder for the preferences and the language files, and en_US as the system's locale.
#pragma once

#include <qor_language/localized_language_model.h>
#include <qor_language/qor_language.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

// The overrides are static and outlast a single test, while GoogleTest creates a new fixture, and
// so a new folder, for each one.
class PreferencesFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure returns from SetUp() before any override is made.
        ASSERT_TRUE(_folder.isValid());
        QorSharedPreferences::setStorageDirectory(_folder.path());
        LocalizedLanguageModel::setApplicationSupportDirectory(_folder.path());
        LanguageModel::setSystemLocaleName(QStringLiteral("en_US"));
    }

    void TearDown() override
    {
        // Runs while the folder still exists; destroying _folder removes it afterwards.
        QorSharedPreferences::setStorageDirectory({});
        LocalizedLanguageModel::setApplicationSupportDirectory({});
        LanguageModel::setSystemLocaleName({});
    }

    QTemporaryDir _folder;
};
