/*
 * Shows a header that folds a body open and shut, with the open state held by a borrowed
 * controller rather than by the field. A tap on the header or arrow only toggles the controller;
 * its change signal leads to refresh(), which derives the arrow colour, the view under the title,
 * the body height and the divider from that state. The controller then calls animateButton, which
 * turns the arrow. The setters either store a value and refresh, or swap in a widget, so the first
 * refresh must come after all parts exist.
 */
#include "qor_elements/custom_expansion_field.h"

#include "expansion_parts_p.h"
#include "qor_elements/custom_expansion_controller.h"

#include <qor_buttons/icon_button_rotate.h>
#include <qor_themes/active_theme.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/animated_height_box.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/scope.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace qor_elements_detail;
using namespace Qt::StringLiterals;

// The field takes over the title and the two views and deletes each when it is replaced; any of
// them may be null, as may the body. A controller that is already expanded gives a field that
// starts open, without an animation.
CustomExpansionField::CustomExpansionField(CustomExpansionController *controller, QWidget *title,
    QWidget *collapsed, QWidget *expanded, QWidget *body, int durationMs, qreal bodyHeight,
    bool enabled, bool showArrow, bool showDivider, QWidget *parent)
    : QWidget(parent)
    , _controller(controller)
    , _durationMs(durationMs)
    , _bodyHeight(bodyHeight)
    , _enabled(enabled)
    , _showArrow(showArrow)
    , _showDivider(showDivider)
{
    _stash = new QWidget(this);
    _stash->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _header = new ExpansionHeader(this);
    auto *row = new QHBoxLayout(_header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    _titleColumn = new QVBoxLayout;
    _titleColumn->setContentsMargins(0, 0, 0, 0);
    _titleColumn->setSpacing(0);
    _switcher = new CrossFadeSwitcher(durationMs, _header);
    _titleColumn->addWidget(_switcher);
    row->addLayout(_titleColumn, 1);
    _rotation = new RotationIconButtonController(this);
    // onTap is assigned further down; the lambda looks it up at the click, so the arrow and the
    // header share one handler and its enabled check.
    _arrow = new RotatingIconButton([this] { _header->onTap(); }, _rotation, QIcon(), _header);
    row->addWidget(_arrow, 0, Qt::AlignTop);
    column->addWidget(_header);

    _bodyBox = new AnimatedHeightBox(durationMs, this);
    column->addWidget(_bodyBox);
    connect(_bodyBox, &AnimatedHeightBox::finished, this, [this] {
        // A shut field holds nothing in its body once the fold has ended.
        if (_body && !(_controller && _controller->isExpanded()))
            _body->hide();
    });

    _divider = new QFrame(this);
    _divider->setFixedHeight(1);
    _divider->setAutoFillBackground(true);
    column->addWidget(_divider);

    _header->onTap = [this] {
        if (_controller && _enabled)
            _controller->toggleExpansion();
    };

    // The arrow's glyph is picked once: from here on only its turn shows the state.
    _arrowIconName = _controller && _controller->isExpanded() ? u"keyboard_arrow_up"_s
                                                              : u"keyboard_arrow_down"_s;

    setTitle(title);
    replaceView(_collapsed, collapsed);
    replaceView(_expanded, expanded);
    setBody(body);
    bindController();
    refresh();
}

CustomExpansionField::~CustomExpansionField()
{
    // Disconnecting comes first, so a late change of the controller cannot run refresh() on a
    // field whose parts are being destroyed.
    releaseController();
    // Without a stash the views held by the switcher go with it instead of moving back.
    delete _stash;
    _stash = nullptr;
}

void CustomExpansionField::bindController()
{
    if (!_controller)
        return;
    // The controller may outlive this field, so its callback holds a guarded pointer to the
    // rotation instead of the field. There is one animateButton per controller: binding a second
    // field to it would take the arrow's turn away from the first.
    QPointer<RotationIconButtonController> rotation(_rotation);
    _controller->animateButton = [rotation] {
        if (rotation)
            rotation->simulateClick();
    };
    connect(_controller, &ChangeNotifier::changed, this, &CustomExpansionField::refresh);
    connect(_controller, &QObject::destroyed, this, &CustomExpansionField::refresh);
}

void CustomExpansionField::releaseController()
{
    // The controller belongs to whoever made it: let go of it, leave it working.
    if (!_controller)
        return;
    // An empty lambda rather than a null function, because toggleExpansion() calls animateButton
    // without checking it.
    _controller->animateButton = [] {};
    disconnect(_controller, nullptr, this, nullptr);
    _controller = nullptr;
}

void CustomExpansionField::setTitle(QWidget *title)
{
    if (_title == title)
        return;
    delete _title.data();
    _title = title;
    if (title)
        _titleColumn->insertWidget(0, title);
}

void CustomExpansionField::setCollapsedView(QWidget *collapsed)
{
    replaceView(_collapsed, collapsed);
    switchUnderTitle(false);
}

void CustomExpansionField::setExpandedView(QWidget *expanded)
{
    replaceView(_expanded, expanded);
    switchUnderTitle(false);
}

void CustomExpansionField::replaceView(QPointer<QWidget> &slot, QWidget *view)
{
    if (slot == view)
        return;
    // Forget the shown view before it is deleted, so the next switchUnderTitle() does not compare
    // against a view that is gone.
    if (slot && slot == _shownUnderTitle)
        _shownUnderTitle = nullptr;
    delete slot.data();
    slot = view;
    if (view) {
        view->hide();
        view->setParent(_stash);
    }
}

void CustomExpansionField::setBody(QWidget *body)
{
    if (_body == body)
        return;
    _body = body;
    _bodyBox->setChild(body);
    // The body may arrive while the controller is already expanded but this field has not
    // refreshed yet, as when DetailBodyDate makes its calendar on the first unfolding. It is then
    // visible at once, and the following refresh() sets the height.
    if (body)
        body->setVisible(_controller && _controller->isExpanded());
}

void CustomExpansionField::setBodyHeight(qreal bodyHeight)
{
    _bodyHeight = bodyHeight;
    refresh();
}

void CustomExpansionField::setFieldEnabled(bool enabled)
{
    _enabled = enabled;
    refresh();
}

void CustomExpansionField::setShowArrow(bool showArrow)
{
    _showArrow = showArrow;
    refresh();
}

void CustomExpansionField::setShowDivider(bool showDivider)
{
    _showDivider = showDivider;
    refresh();
}

QWidget *CustomExpansionField::header() const
{
    return _header;
}

QWidget *CustomExpansionField::arrow() const
{
    return _arrow;
}

QWidget *CustomExpansionField::divider() const
{
    return _divider;
}

QWidget *CustomExpansionField::shownView() const
{
    return _shownUnderTitle;
}

void CustomExpansionField::switchUnderTitle(bool animate)
{
    const bool open = _controller && _controller->isExpanded();
    // Without an expanded view the collapsed one stays under the title while the field is open, so
    // opening such a field causes no switch here.
    QWidget *wanted = open && _expanded ? _expanded.data() : _collapsed.data();
    auto *holder = dynamic_cast<ViewHolder *>(_switcher->current());
    if (holder && holder->view() == wanted && wanted == _shownUnderTitle)
        return;
    if (!holder && !wanted && !_shownUnderTitle && _switcher->current() == nullptr)
        return;
    _shownUnderTitle = wanted;
    // Replaced views and the first build use a duration of 0; the normal duration is put back
    // afterwards for the next fold.
    _switcher->setDurationMs(animate ? _durationMs : 0);
    _switcher->switchTo(std::make_unique<ViewHolder>(wanted, _stash));
    _switcher->setDurationMs(_durationMs);
}

void CustomExpansionField::refresh()
{
    Scope::watch<ActiveTheme>(this, &CustomExpansionField::refresh);
    const AppTheme &theme = currentTheme(this);
    // showEvent() compares this address with the theme in force and refreshes again only when they
    // differ.
    _refreshedWith = &theme;
    const bool open = _controller && _controller->isExpanded();

    // Disabling stops taps and hides the arrow but does not shut the field: code that holds the
    // controller can still fold it either way.
    _header->setTappable(_enabled && _controller);
    _arrow->setVisible(_enabled && _showArrow);
    const QColor arrowColor = open ? theme.primaryColor : theme.primaryColorLight;
    if (arrowColor != _arrowColor) {
        _arrowColor = arrowColor;
        _arrow->setIconImage(materialIcon(_arrowIconName, arrowColor, 24));
    }

    switchUnderTitle(_built);

    // With a body height of 300 the target is 300 when open and 0 when shut. The body is shown
    // before the height changes, so its content is visible while it unfolds.
    const int target = open ? qRound(_bodyHeight) : 0;
    if (_body && open)
        _body->show();
    // The first run sets the height even if it already matches, and without animation, since
    // _built is still false.
    if (target != _bodyBox->targetHeight() || !_built)
        _bodyBox->setTargetHeight(target, _built);
    // While a fold is running the body must stay visible, and the finished handler hides it at the
    // end. This line covers a shut field with no fold in progress.
    if (_body && !open && !_bodyBox->isAnimating())
        _body->hide();

    _divider->setVisible(open && _showDivider);
    QPalette palette = _divider->palette();
    palette.setColor(QPalette::Window, theme.colorScheme.outlineVariant);
    _divider->setPalette(palette);

    _built = true;
}

void CustomExpansionField::showEvent(QShowEvent *event)
{
    // It may have been made before it was placed under the theme it shows in.
    if (_refreshedWith != &currentTheme(this))
        refresh();
    QWidget::showEvent(event);
}
