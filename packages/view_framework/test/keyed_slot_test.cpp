/*
 * Checks that a KeyedSlot builds its child from a key through a factory, keeps that child while
 * the key stays equal, replaces it for a new key, and changes nothing when the factory throws.
 */
#include <view_framework/keyed_slot.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

#include <stdexcept>

using namespace Qt::StringLiterals;

TEST(KeyedSlot, SameKeyKeepsTheChildAndNewKeyRecreatesIt)
{
    int made = 0;
    KeyedSlot slot([&made](const QVariant &key) {
        ++made;
        return std::make_unique<QLineEdit>(key.toString());
    });
    EXPECT_EQ(slot.child(), nullptr);

    slot.setKey(u"a"_s);
    QPointer<QWidget> first = slot.child();
    ASSERT_TRUE(first);
    // Text typed into the child differs from its key, so finding it again proves that the child
    // was not rebuilt.
    static_cast<QLineEdit *>(first.data())->setText(u"typed"_s);

    slot.setKey(u"a"_s);
    EXPECT_EQ(slot.child(), first.data());
    EXPECT_EQ(static_cast<QLineEdit *>(slot.child())->text(), u"typed"_s);
    EXPECT_EQ(made, 1);

    slot.setKey(u"b"_s);
    EXPECT_NE(slot.child(), first.data());
    EXPECT_EQ(static_cast<QLineEdit *>(slot.child())->text(), u"b"_s);
    EXPECT_EQ(made, 2);
    // No event loop runs here, so the old child's deferred deletion has to be sent by hand before
    // the QPointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
}

TEST(KeyedSlot, FailingFactoryLeavesTheOldChildAndKey)
{
    KeyedSlot slot([](const QVariant &key) -> std::unique_ptr<QWidget> {
        if (key.toInt() == 2)
            throw std::runtime_error("no");
        return std::make_unique<QWidget>();
    });
    slot.setKey(1);
    QWidget *first = slot.child();
    EXPECT_THROW(slot.setKey(2), std::runtime_error);
    EXPECT_EQ(slot.child(), first);
    EXPECT_EQ(slot.key(), QVariant(1));
}
