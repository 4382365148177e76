/*
 * Attaches to a widget a table of objects by type and a list of actions to run when the widget
 * ends. The scope is a child of its widget: attached() finds it and of() makes it on first use.
 * resolve() returns a stored object or runs its factory, while keep() records what has to be
 * ended.
 */
#include "view_framework/scope.h"

#include "view_framework_log_p.h"

#include <QEvent>

Q_LOGGING_CATEGORY(lcViews, "orvane.views")

namespace {

// Sees the events of the widget it is a child of and reports its placements.
class PlacementWatch final : public QObject
{
public:
    PlacementWatch(QWidget *widget, std::function<void()> placed)
        : QObject(widget)
        , _placed(std::move(placed))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent()
            && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
            // Runs on every show, not just the first, so the callback must bear repeated calls.
            _placed();
        }
        return false;
    }

private:
    std::function<void()> _placed;
};

} // namespace

Scope::Scope(QWidget *widget)
    : QObject(widget)
{ }

Scope::~Scope()
{
    // Lookups made while owned objects end must not make new ones.
    _isEnding = true;
    _entries.clear();
    // Last kept, first ended. Each action leaves the list before it runs, so one that calls keep()
    // only adds another round to the loop.
    while (!_ends.empty()) {
        auto end = std::move(_ends.back());
        _ends.pop_back();
        end();
    }
}

Scope *Scope::of(QWidget *widget)
{
    if (!widget)
        return nullptr;
    if (Scope *scope = attached(widget))
        return scope;
    return new Scope(widget);
}

Scope *Scope::attached(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    // A deeper search would find the scope of a nested widget.
    return widget->findChild<Scope *>(QString(), Qt::FindDirectChildrenOnly);
}

void Scope::setEntry(std::type_index type, Entry entry)
{
    if (_isEnding)
        return;
    _entries.insert_or_assign(type, std::move(entry));
}

void *Scope::resolve(std::type_index type)
{
    auto it = _entries.find(type);
    if (it == _entries.end())
        return nullptr;
    if (!it->second.make)
        return it->second.object;
    if (_isEnding)
        return nullptr;
    // A factory that asks for its own type, directly or through others, gets null here instead of
    // recursing without end.
    if (it->second.making) {
        qCWarning(lcViews) << "a lazy object of type" << type.name() << "asked for itself";
        return nullptr;
    }
    it->second.making = true;
    // The factory may publish further entries, which can move this one: look it up again after.
    auto make = it->second.make;
    void *object = nullptr;
    try {
        object = make();
    } catch (...) {
        // The mark is cleared so that a later lookup can try again.
        it = _entries.find(type);
        if (it != _entries.end())
            it->second.making = false;
        throw;
    }
    it = _entries.find(type);
    if (it == _entries.end())
        return object;
    it->second.making = false;
    // Otherwise the factory stays and runs again at the next lookup; a null result is not kept
    // either.
    if (it->second.keepsResult && object) {
        it->second.object = object;
        it->second.make = nullptr;
    }
    return object;
}

bool Scope::ownsAlready(const void *identity) const
{
    // keep() does not check this itself: keeping one identity twice runs two end actions.
    return _owned.contains(identity);
}

void Scope::keep(const void *identity, std::function<void()> end)
{
    _ends.push_back(std::move(end));
    _owned.insert(identity);
}

void Scope::onPlaced(QWidget *widget, std::function<void()> placed)
{
    if (widget && placed)
        new PlacementWatch(widget, std::move(placed));
}
