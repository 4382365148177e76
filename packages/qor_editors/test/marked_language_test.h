#pragma once

#include <qor_editors_test/marking_language_model.h>

#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/await.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace qor_editors {

/// A test over preferences in a temporary folder of its own and the marking language loaded
/// over them. A fixture that resets more calls this TearDown last.
class MarkedLanguageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        QorSharedPreferences::setStorageDirectory(_folder.path());
        language = std::make_unique<MarkingLanguageModel>();
        testing_support::await(language->isLoaded());
    }
    void TearDown() override
    {
        language.reset();
        QorSharedPreferences::setStorageDirectory({});
    }

    QTemporaryDir _folder;
    std::unique_ptr<MarkingLanguageModel> language;
};

} // namespace qor_editors
