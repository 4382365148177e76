/*
 * Counts changed() signals to show that silent requests and requests after dispose() emit nothing,
 * and that disposing twice does no harm.
 */
#include <qor_core_support/change_notifier.h>

#include <gtest/gtest.h>


TEST(ChangeNotifier, NotifiesUntilDisposedAndHonoursSilent)
{
    ChangeNotifier notifier;
    int count = 0;
    QObject::connect(&notifier, &ChangeNotifier::changed, &notifier, [&count] { ++count; });

    notifier.notifyListeners();
    notifier.notifyListeners(true);
    EXPECT_EQ(count, 1);

    notifier.dispose();
    notifier.dispose();
    notifier.notifyListeners();
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(notifier.isDisposed());
}
