/*
 * Checks the shape of a framed block, the shared logger and the build switch for console output.
 */
#include <qor_shared_dependencies/dependencies.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

TEST(PrettyPrinter, FramesEachMessageLineWithinTheLineLength)
{
    const QStringList lines = PrettyPrinter(50).format(QStringLiteral("ERROR"),
                                                       QStringLiteral("Failed to map Location: x\nsecond"));
    // Two rules and two message lines; only the first message line carries the level.
    ASSERT_EQ(lines.size(), 4);
    // One corner and 49 rule characters make 50.
    EXPECT_EQ(lines.first().size(), 50);
    EXPECT_EQ(lines.last().size(), 50);
    EXPECT_EQ(lines[1], QStringLiteral("│ ERROR Failed to map Location: x"));
    EXPECT_EQ(lines[2], QStringLiteral("│ second"));
}

TEST(QorLogger, IsOneSharedLoggerOfLineLength50)
{
    EXPECT_EQ(&qorLogger(), &qorLogger());
    EXPECT_EQ(qorLogger().printer().lineLength(), 50);

    QStringList captured;
    ConsoleLogger::setOutput([&captured](const QStringList &lines) { captured += lines; });
    qorLogger().error(QStringLiteral("request failed"));
    // Restored before the assertions, because a failing ASSERT returns at once and would leave an
    // output that refers to the destroyed local list.
    ConsoleLogger::setOutput({});
    ASSERT_EQ(captured.size(), 3);
    EXPECT_EQ(captured[1], QStringLiteral("│ ERROR request failed"));
}

TEST(ConsoleLogger, WritesToTheConsoleOnlyInDevelopmentBuilds)
{
#ifdef ORVANE_DEVELOPMENT_BUILD
    EXPECT_TRUE(ConsoleLogger::writesToConsole());
#else
    EXPECT_FALSE(ConsoleLogger::writesToConsole());
#endif
}
