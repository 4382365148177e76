/*
 * Exercises Scope, which ties objects to a widget and looks them up by type from that widget or
 * one beneath it. The tests build small QWidget trees on the stack, fill scopes through publish,
 * provide, own or alias, and then ask with find or watch. Model writes its dispose and delete
 * calls to a log that outlives the root widget, so teardown order and count can be compared once
 * the scope is gone. Watcher counts how often a notification reaches it.
 */
#include <view_framework/scope.h>

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QPointer>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;
#include <vector>

namespace {

struct Counter
{
    int value = 0;
};

class Model : public ChangeNotifier
{
public:
    explicit Model(std::vector<QString> *log = nullptr, QString name = {})
        : _log(log)
        , _name(std::move(name))
    { }
    ~Model() override
    {
        if (_log)
            _log->push_back(u"delete "_s + _name);
    }
    void dispose() override
    {
        ++disposeCount;
        if (_log)
            _log->push_back(u"dispose "_s + _name);
        ChangeNotifier::dispose();
    }
    [[nodiscard]] bool hasListeners() const
    {
        // isSignalConnected() is protected in QObject, so the question has to be asked from inside
        // a derived class.
        return isSignalConnected(QMetaMethod::fromSignal(&ChangeNotifier::changed));
    }
    int disposeCount = 0;

private:
    std::vector<QString> *_log;
    QString _name;
};

class Readable
{
public:
    virtual ~Readable() = default;
    virtual int number() const = 0;
};

// Readable is the second base, so a Readable pointer to a Both holds another address than the
// Model pointer to the same object.
class Both : public Model, public Readable
{
public:
    using Model::Model;
    int number() const override { return 7; }
};

class Watcher : public QWidget
{
public:
    using QWidget::QWidget;
    void refresh() { ++*refreshes; }
    // Must be set before the first notification, since refresh() dereferences it unchecked.
    int *refreshes = nullptr;
};

} // namespace

TEST(Scope, NearestScopeWithTheTypeWins)
{
    QWidget root;
    auto *middle = new QWidget(&root);
    auto *leaf = new QWidget(middle);
    Counter outer, inner;
    int other = 0;
    Scope::of(&root)->publish(&outer);
    Scope::of(middle)->publish(&other); // a nearer scope without a Counter is passed over
    EXPECT_EQ(Scope::find<Counter>(leaf), &outer);

    Scope::of(middle)->publish(&inner);
    EXPECT_EQ(Scope::find<Counter>(leaf), &inner);
    // The search begins at the widget itself, not at its parent.
    EXPECT_EQ(Scope::find<Counter>(middle), &inner);
    EXPECT_EQ(Scope::find<Counter>(&root), &outer);
    EXPECT_EQ(Scope::find<double>(leaf), nullptr);
    EXPECT_EQ(Scope::of(middle), Scope::attached(middle));
    // The lookups that started at leaf left no scope behind on it.
    EXPECT_EQ(Scope::attached(leaf), nullptr);
}

TEST(Scope, LazyEntryIsMadeOnceOnFirstLookup)
{
    QWidget root;
    auto *leaf = new QWidget(&root);
    int made = 0;
    Scope::of(&root)->provide<Counter>([&made] {
        ++made;
        return std::make_unique<Counter>();
    });
    EXPECT_EQ(made, 0);
    Counter *first = Scope::find<Counter>(leaf);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Scope::find<Counter>(&root), first);
    EXPECT_EQ(made, 1);
}

TEST(Scope, OwnedObjectsAreDisposedOnceAndDeletedInReverseOrder)
{
    std::vector<QString> log;
    {
        // The block ends the root and its scope before the log is compared.
        QWidget root;
        Scope *scope = Scope::of(&root);
        scope->own(std::make_unique<Model>(&log, u"first"_s));
        // One object under two types, the second an alias of the lazy first one.
        scope->provide<Both>([&log] { return std::make_unique<Both>(&log, u"both"_s); });
        scope->alias<Readable, Both>();
        auto *child = new QWidget(&root);
        // The lookup through the alias makes the Both now, after "first" and before "last", which
        // fixes its place in the teardown order.
        Readable *readable = Scope::find<Readable>(child);
        ASSERT_NE(readable, nullptr);
        EXPECT_EQ(readable->number(), 7);
        EXPECT_EQ(static_cast<Readable *>(Scope::find<Both>(child)), readable);
        // Handing the same object over once more, seen through another base, adopts it no
        // second time.
        scope->own(std::unique_ptr<Model>(Scope::find<Both>(child)));
        // Model now names the Both, not "first" published under that type earlier; "first" stays
        // owned all the same, as the log shows.
        EXPECT_EQ(Scope::find<Model>(child), static_cast<Model *>(Scope::find<Both>(child)));
        scope->own(std::make_unique<Model>(&log, u"last"_s));
    }
    // Each object is disposed right before its own deletion, and "both" appears once although it
    // was handed over twice.
    const std::vector<QString> expected {u"dispose last"_s, u"delete last"_s, u"dispose both"_s,
        u"delete both"_s, u"dispose first"_s, u"delete first"_s};
    EXPECT_EQ(log, expected);
}

TEST(Scope, UnmadeLazyEntryIsNeverMadeAndPublishedObjectIsNotOwned)
{
    bool made = false;
    // Declared outside the block, so its count can still be read after the scope has gone.
    Model published;
    {
        QWidget root;
        Scope::of(&root)->provide<Counter>([&made] {
            made = true;
            return std::make_unique<Counter>();
        });
        Scope::of(&root)->publish(&published);
    }
    EXPECT_FALSE(made);
    EXPECT_EQ(published.disposeCount, 0);
}

TEST(Scope, WatchConnectsOnceAndTheConnectionEndsWithTheWidget)
{
    QWidget root;
    auto *model = Scope::of(&root)->own(std::make_unique<Model>());
    int refreshes = 0;
    auto *watcher = new Watcher(&root);
    watcher->refreshes = &refreshes;
    EXPECT_EQ(Scope::watch<Model>(watcher, &Watcher::refresh), model);
    // refresh() may watch again every time it runs.
    EXPECT_EQ(Scope::watch<Model>(watcher, &Watcher::refresh), model);
    // Two watches of the same method by the same widget made one connection, so this counts 1, not
    // 2.
    model->notifyListeners();
    EXPECT_EQ(refreshes, 1);

    delete watcher;
    // The root's scope still owns the model, so it can notify after its watcher is deleted.
    model->notifyListeners();
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(model->hasListeners());
}

TEST(Scope, LookupsFindNothingWithoutAScope)
{
    QWidget lone;
    int refreshes = 0;
    Watcher watcher;
    watcher.refreshes = &refreshes;
    EXPECT_EQ(Scope::find<Counter>(&lone), nullptr);
    EXPECT_EQ(Scope::watch<Model>(&watcher, &Watcher::refresh), nullptr);
}

TEST(Scope, APlacedWidgetFindsWhatItsNewParentsPublish)
{
    QWidget root;
    Counter counter;
    Scope::of(&root)->publish(&counter);
    auto *widget = new QWidget;
    std::vector<Counter *> found;
    // The callback records what a lookup yields at that very moment, so the scope must already be
    // reachable when it runs.
    Scope::onPlaced(widget, [&] { found.push_back(Scope::find<Counter>(widget)); });

    widget->setParent(&root);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found.back(), &counter);
    // Showing the root shows the widget too, which is reported as a second placing.
    root.show();
    EXPECT_EQ(found.size(), 2U);
    // Events of its children are theirs: the watch reports only its own widget's.
    auto *child = new QWidget(widget);
    child->show();
    EXPECT_EQ(found.size(), 2U);
}
