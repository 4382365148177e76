#include <view_framework/window_resize_watch.h>

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <algorithm>

#include <vector>

using Change = WindowResizeWatch::Change;

namespace {
// Hidden widgets get their resize events only when shown, so the windows are shown and the
// events awaited.
bool resizedSoon(const std::vector<Change> &changes)
{
    return QTest::qWaitFor(
        [&changes] { return std::count(changes.begin(), changes.end(), Change::resized) > 0; },
        2000);
}
} // namespace

TEST(WindowResizeWatch, FollowsTheWidgetIntoAnotherWindowAndLetsTheOldOneGo)
{
    QWidget first;
    QWidget second;
    auto *widget = new QWidget(&first);
    std::vector<Change> changes;
    WindowResizeWatch watch(widget, [&changes](Change change) { changes.push_back(change); });
    EXPECT_EQ(watch.watchedWindow(), &first);
    first.show();
    second.show();
    changes.clear();
    first.resize(400, 300);
    ASSERT_TRUE(resizedSoon(changes));

    widget->setParent(&second);
    EXPECT_EQ(watch.watchedWindow(), &second);
    changes.clear();
    // Events arrive in order: once the new window's resize is heard, the old one's would have
    // been heard before it.
    first.resize(500, 320);
    second.resize(500, 300);
    ASSERT_TRUE(resizedSoon(changes));
    EXPECT_EQ(std::count(changes.begin(), changes.end(), Change::resized), 1)
        << "the old window is still watched";
}

TEST(WindowResizeWatch, AWindowOfItsOwnReportsItsOwnResizes)
{
    QWidget window;
    std::vector<Change> changes;
    WindowResizeWatch watch(&window, [&changes](Change change) { changes.push_back(change); });
    window.show();
    changes.clear();
    window.resize(320, 200);
    EXPECT_TRUE(resizedSoon(changes));
}
