/*
 * Shows an element's view while the model calls the element visible and an empty box otherwise,
 * cross-fading between the two. A KeyedSlot holds the fader made for the current switch key;
 * refresh() changes what that fader shows when visibility flips, while a new key is handed to the
 * slot. _showing records the state last built, and the size policy follows it. The
 * additionalFields element goes round all this and keeps one view without a slot.
 */
#include "qor_editors/switcher.h"

#include <qor_editors/notifier.h>

#include <view_framework/cross_fade_switcher.h>
#include <view_framework/keyed_slot.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QVBoxLayout>

namespace qor_editors {

namespace {

// What a hidden element shows: nothing, and no room for it.
class EmptyBox final : public QWidget
{
public:
    EmptyBox()
    {
        setObjectName(QStringLiteral("emptyBox"));
        // The fixed height policy and the zero hints below together make the box claim no height
        // in a layout.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    [[nodiscard]] QSize sizeHint() const override { return {0, 0}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, 0}; }
};

} // namespace

ElementSwitcher::ElementSwitcher(
    ViewFactory view, EditorElements element, const QString &switchKey, QWidget *parent)
    : QWidget(parent)
    , _viewFactory(std::move(view))
    , _element(element)
    , _switchKey(switchKey)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This may find nothing when the widget is made before it is placed; event() then looks again.
    _model = Scope::find<QorEditorModel>(this);
    if (_element == EditorElements::additionalFields) {
        // Its view decides for itself whether it has anything to show.
        _view = _viewFactory ? _viewFactory(this) : nullptr;
        if (_view)
            layout->addWidget(_view);
        _showing = true;
        // _slot stays null on this path, so refresh() returns at once and _showing remains true.
        return;
    }
    _slot = new KeyedSlot(
        [this](const QVariant &) -> std::unique_ptr<QWidget> {
            auto fader = std::make_unique<CrossFadeSwitcher>(fadeDurationMs, _slot);
            _showing = isElementVisible();
            fader->switchTo(makeShown(fader.get(), _showing));
            return fader;
        },
        this);
    layout->addWidget(_slot);
    // The key is set only after _slot is assigned, because the builder uses _slot as the fader's
    // parent. The builder also sets _showing, which followShowing() reads next.
    _slot->setKey(_switchKey);
    followShowing();
    if (_model)
        connect(_model, &ChangeNotifier::changed, this, &ElementSwitcher::refresh);
}

ElementSwitcher::~ElementSwitcher() = default;

// The empty box also stands in when there is no factory or the factory returns null. _view is
// updated before the fade begins, so view() stops returning the old view while it is still fading
// out.
std::unique_ptr<QWidget> ElementSwitcher::makeShown(QWidget *parent, bool visible)
{
    if (visible && _viewFactory) {
        QWidget *view = _viewFactory(parent);
        _view = view;
        if (view)
            return std::unique_ptr<QWidget>(view);
    }
    _view = nullptr;
    return std::make_unique<EmptyBox>();
}

bool ElementSwitcher::isElementVisible() const
{
    // Without a model nobody can say the element is hidden.
    return !_model || !_model->isVisibleContent || _model->isVisibleContent(_element);
}

void ElementSwitcher::setSwitchKey(const QString &switchKey)
{
    _switchKey = switchKey;
    if (_slot)
        _slot->setKey(switchKey);
    followShowing();
}

void ElementSwitcher::refresh()
{
    if (!_slot)
        return;
    const bool visible = isElementVisible();
    // The model also notifies about changes that leave visibility alone; without this check each
    // of them would replace the view with a new one.
    if (visible == _showing)
        return;
    // _showing is changed only once a fader is found, so a refresh without one leaves the
    // difference for a later refresh to pick up.
    CrossFadeSwitcher *current = fader();
    if (!current)
        return;
    _showing = visible;
    current->switchTo(makeShown(current, visible));
    followShowing();
}

void ElementSwitcher::followShowing()
{
    // Hidden, the element keeps no room even where its parent hands out spare height.
    setSizePolicy(QSizePolicy::Preferred, _showing ? QSizePolicy::Preferred : QSizePolicy::Fixed);
}

QWidget *ElementSwitcher::view() const
{
    return _view.data();
}

CrossFadeSwitcher *ElementSwitcher::fader() const
{
    return _slot ? qobject_cast<CrossFadeSwitcher *>(_slot->child()) : nullptr;
}

bool ElementSwitcher::event(QEvent *event)
{
    // Made before it was placed: follow the model once it can be found.
    if (event->type() == QEvent::ParentChange && !_model && parentWidget()) {
        // Once a model is found, later parent changes skip this block, so the signal is connected
        // only once.
        _model = Scope::find<QorEditorModel>(this);
        if (_model) {
            connect(_model, &ChangeNotifier::changed, this, &ElementSwitcher::refresh);
            // Until now the element counted as visible for lack of a model, so the model's own
            // answer is applied at once.
            refresh();
        }
    }
    return QWidget::event(event);
}

} // namespace qor_editors
