#include <qor_editors/notifier.h>
#include <qor_editors_test/fake_editor_host.h>

#include <gtest/gtest.h>

using namespace qor_editors;

TEST(QorEditorModel, StartsOnTheDateElement)
{
    FakeEditorHost host;
    auto model = host.makeModel();
    EXPECT_EQ(model->activeElement(), EditorElements::date);
}
