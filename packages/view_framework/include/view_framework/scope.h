#pragma once

#include <qor_core_support/change_notifier.h>

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

/// Publishes objects by type to the widgets below the widget it is attached to. A widget finds
/// an object with Scope::find<T>(), which walks its parent widgets to the nearest scope that
/// has a T. The scope is a child object of its widget, so it lives exactly as long as the
/// widget; what it owns (own(), provide()) is disposed and deleted with it, in reverse order of
/// creation, once per object however many types it is published under.
class Scope final : public QObject
{
    Q_OBJECT
public:
    /// Attaches a new scope to `widget`; prefer Scope::of(), which reuses an attached one.
    explicit Scope(QWidget *widget);
    ~Scope() override;
    Q_DISABLE_COPY_MOVE(Scope)

    /// The scope attached to `widget`, attaching one first when there is none.
    [[nodiscard]] static Scope *of(QWidget *widget);
    /// The scope attached to `widget`, or nullptr.
    [[nodiscard]] static Scope *attached(const QWidget *widget);

    /// Publishes an object the scope does not own; it must outlive the scope or be withdrawn.
    template<typename T>
    void publish(T *object)
    {
        Entry entry;
        entry.object = object;
        setEntry(typeid(T), std::move(entry));
    }

    /// Publishes an object the scope owns from now on.
    template<typename T>
    T *own(std::unique_ptr<T> object)
    {
        T *raw = adopt(std::move(object));
        publish<T>(raw);
        return raw;
    }

    /// Publishes a T that `factory` makes on the first lookup; the scope owns it.
    template<typename T>
    void provide(std::function<std::unique_ptr<T>()> factory)
    {
        Entry entry;
        entry.make = [this, factory = std::move(factory)]() -> void * {
            return factory ? adopt(factory()) : nullptr;
        };
        entry.keepsResult = true;
        setEntry(typeid(T), std::move(entry));
    }

    /// Publishes whatever this scope holds as `Other` under the type T as well (a base of
    /// `Other`). The alias follows `Other`: a lazy `Other` is made on the first lookup of
    /// either type, and only once.
    template<typename T, typename Other>
    void alias()
    {
        static_assert(std::is_base_of_v<T, Other> || std::is_same_v<T, Other>,
            "an alias names a base of the published type");
        Entry entry;
        entry.make = [this]() -> void * { return static_cast<T *>(get<Other>()); };
        setEntry(typeid(T), std::move(entry));
    }

    /// Withdraws the type's entry. An owned object stays owned until the scope ends, since
    /// views may still hold it.
    template<typename T>
    void withdraw()
    {
        _entries.erase(typeid(T));
    }

    [[nodiscard]] bool has(const std::type_info &type) const { return _entries.contains(type); }

    /// This scope's T (made now when lazy), or nullptr when it has none.
    template<typename T>
    [[nodiscard]] T *get()
    {
        return static_cast<T *>(resolve(typeid(T)));
    }

    /// The T of the nearest scope on `from` or one of its parent widgets that has a T; nullptr
    /// when none has. Only looks: no connection is made.
    template<typename T>
    [[nodiscard]] static T *find(const QWidget *from)
    {
        for (const QWidget *widget = from; widget; widget = widget->parentWidget()) {
            Scope *scope = attached(widget);
            if (scope && scope->has(typeid(T)))
                return scope->get<T>();
        }
        return nullptr;
    }

    /// Finds the T above `widget` and connects its changed() to `refresh` with `widget` as the
    /// context, so the connection ends with the widget. Calling it again from refresh() adds
    /// no second connection.
    template<typename T, typename W>
    static T *watch(W *widget, void (W::*refresh)())
    {
        static_assert(std::is_base_of_v<ChangeNotifier, T>, "only a ChangeNotifier can be watched");
        static_assert(std::is_base_of_v<QWidget, W>, "a watcher is a widget");
        T *model = find<T>(widget);
        if (model) {
            QObject::connect(
                model, &ChangeNotifier::changed, widget, refresh, Qt::UniqueConnection);
        }
        return model;
    }

    /// Calls `placed` each time `widget` is placed in the view tree: when its parent changes and
    /// when it is shown, before the widget's own handling of the event. A widget made before it
    /// is placed finds what the scopes above it publish only from then on, so this is where it
    /// looks them up. The watch is a child of `widget` and ends with it.
    static void onPlaced(QWidget *widget, std::function<void()> placed);

private:
    struct Entry
    {
        void *object = nullptr;
        // A lazy entry makes its object on the first lookup; an alias resolves on every one.
        std::function<void *()> make;
        bool keepsResult = false;
        bool making = false;
    };

    void setEntry(std::type_index type, Entry entry);
    void *resolve(std::type_index type);
    [[nodiscard]] bool ownsAlready(const void *identity) const;
    void keep(const void *identity, std::function<void()> end);

    template<typename T>
    static const void *identityOf(const T *object)
    {
        // One object seen through two bases has two addresses; the most derived one is its
        // identity.
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<const void *>(object);
        else
            return object;
    }

    template<typename T>
    T *adopt(std::unique_ptr<T> object)
    {
        T *raw = object.get();
        if (!raw)
            return nullptr;
        const void *identity = identityOf(raw);
        if (ownsAlready(identity)) {
            // A second owner of one object would delete it twice: the first adoption stands.
            (void)object.release();
            return raw;
        }
        keep(identity, [raw] {
            if constexpr (std::is_base_of_v<ChangeNotifier, T>)
                raw->dispose();
            delete raw;
        });
        (void)object.release();
        return raw;
    }

    std::unordered_map<std::type_index, Entry> _entries;
    std::vector<std::function<void()>> _ends;
    std::unordered_set<const void *> _owned;
    bool _isEnding = false;
};
