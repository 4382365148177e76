/*
 * Gives a widget a refresh button and an F5 shortcut that both lead to trigger(), which emits the
 * signal and then runs the callback. The trigger is a child of the widget served. A CornerKeeper,
 * in turn a child of the trigger, watches that widget and moves the trigger back to the corner
 * unless a layout holds it.
 */
#include "view_framework/refresh_shortcut.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Searches nested layouts too. Items that hold a widget or a space have no layout, and the null
// check ends the recursion there.
bool layoutHolds(const QLayout *layout, const QWidget *widget)
{
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget || layoutHolds(item->layout(), widget))
            return true;
    }
    return false;
}

// Keeps a trigger that no layout manages in the top-right corner of the widget it serves.
class CornerKeeper final : public QObject
{
public:
    CornerKeeper(QWidget *over, QWidget *trigger)
        : QObject(trigger)
        , _over(over)
        , _trigger(trigger)
    {
        // The keeper goes with the trigger, and Qt then drops its filter from the widget.
        over->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _over
            && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
            place();
        // The widget must still handle these events itself.
        return false;
    }

private:
    void place()
    {
        // Asked on each placement, as the trigger may be put into a layout after it was attached.
        if (layoutHolds(_over->layout(), _trigger))
            return;
        const QSize size = _trigger->sizeHint();
        _trigger->setGeometry(_over->width() - size.width(), 0, size.width(), size.height());
        _trigger->raise();
    }

    QWidget *_over;
    QWidget *_trigger;
};

} // namespace

RefreshTrigger *RefreshTrigger::attach(QWidget *over, std::function<void()> onRefresh)
{
    if (!over)
        return nullptr;
    return new RefreshTrigger(over, std::move(onRefresh));
}

RefreshTrigger::RefreshTrigger(QWidget *over, std::function<void()> onRefresh)
    : QWidget(over)
    , _onRefresh(std::move(onRefresh))
    , _button(new QToolButton(this))
    , _shortcut(new QShortcut(QKeySequence(Qt::Key_F5), over))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_button);
    // The kit's themed icon is set by the caller through button(); this one stands in.
    _button->setIcon(QIcon::fromTheme(u"view-refresh"_s, style()->standardIcon(QStyle::SP_BrowserReload)));
    _button->setAutoRaise(true);
    _button->setToolTip(QKeySequence(Qt::Key_F5).toString(QKeySequence::NativeText));
    // F5 works while the focus is in the widget served or its children. A window-wide context
    // would make F5 ambiguous with two triggers in one window.
    _shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(_button, &QToolButton::clicked, this, &RefreshTrigger::trigger);
    connect(_shortcut, &QShortcut::activated, this, &RefreshTrigger::trigger);
    new CornerKeeper(over, this);
    // A child added to a widget that is already visible stays hidden until it is shown.
    show();
}

RefreshTrigger::~RefreshTrigger()
{
    // The shortcut belongs to the widget served, which may outlive the trigger.
    delete _shortcut.data();
}

void RefreshTrigger::trigger()
{
    Q_EMIT refreshRequested();
    if (_onRefresh)
        _onRefresh();
}

QSize RefreshTrigger::sizeHint() const
{
    return _button->sizeHint();
}
