#include "value_mapper_element.h"

#include "editor_data_builder.h"
#include "import/mapped_values_controller.h"
#include "value_candidates_model.h"
#include "value_mapper_editor.h"
#include "value_mapper_selector.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QIconEngine>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The state marks keep their signal colours whatever the theme: green for a value that is
// done, orange for one that still needs the user.
const QColor kDoneColor(0x4c, 0xaf, 0x50);
const QColor kOpenColor(0xff, 0x98, 0x00);
constexpr int kIconSize = 24;
constexpr int kEditFadeMs = 600;

// Draws an icon in its normal look in every mode. The row's icons carry their state in their
// colour (the disabled colour says "no action here"); a disabled button would dim them once
// more to a faint trace, and the state mark is the sign the user reads the value's state from.
class FullStrengthIconEngine final : public QIconEngine
{
public:
    explicit FullStrengthIconEngine(QIcon icon)
        : _icon(std::move(icon))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        _icon.paint(painter, rect, Qt::AlignCenter, shown(mode), state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return _icon.pixmap(size, shown(mode), state);
    }
    QPixmap scaledPixmap(
        const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // `size` is in device pixels; the icon is asked in logical ones at that ratio.
        return _icon.pixmap((QSizeF(size) / scale).toSize(), scale, shown(mode), state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return _icon.actualSize(size, shown(mode), state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return _icon.availableSizes(shown(mode), state);
    }
    QIconEngine *clone() const override { return new FullStrengthIconEngine(_icon); }
    QString key() const override { return u"orvane_full_strength"_s; }

private:
    static QIcon::Mode shown(QIcon::Mode mode)
    {
        return mode == QIcon::Disabled ? QIcon::Normal : mode;
    }

    QIcon _icon;
};

QIcon fullStrengthIcon(QStringView name, const QColor &color)
{
    return QIcon(new FullStrengthIconEngine(materialIcon(name, color, kIconSize)));
}

QToolButton *makeIconButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

ValueMapperElement::ValueMapperElement(
    const QString &rawValue, ValueCandidatesModel *candidates, QWidget *parent)
    : QWidget(parent)
    , _rawValue(rawValue)
    , _candidates(candidates)
{
    // Rows are made before the details page places them; they bind once they are below the
    // field's values controller.
    Scope::onPlaced(this, [this] {
        if (!_controller)
            refresh();
    });
    _layout = new QHBoxLayout(this);
    _layout->setContentsMargins(0, 2, 0, 2);
    _layout->setSpacing(4);

    _stateButton = makeIconButton(this);
    connect(_stateButton, &QToolButton::clicked, this, &ValueMapperElement::pressState);
    _layout->addWidget(_stateButton, 0, Qt::AlignTop);

    _body = new QWidget(this);
    _bodyLayout = new QHBoxLayout(_body);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _layout->addWidget(_body, 1);

    _suggestionNote = new QLabel(u"suggested match: confirm it or choose another"_s, this);
    _suggestionNote->setObjectName(u"suggestionNote"_s);
    _suggestionNote->hide();
    _layout->addWidget(_suggestionNote, 0, Qt::AlignVCenter);

    // The way out of an entry, for the pointer as Escape is for the keyboard: the delete beside
    // it acts on a value, and has no action while one is being entered.
    _cancelButton = makeIconButton(this);
    _cancelButton->setObjectName(u"cancelEntry"_s);
    _cancelButton->setToolTip(u"Cancel the entry"_s);
    _cancelButton->hide();
    connect(_cancelButton, &QToolButton::clicked, this, &ValueMapperElement::cancelEditing);
    _layout->addWidget(_cancelButton, 0, Qt::AlignTop);

    _deleteButton = makeIconButton(this);
    connect(_deleteButton, &QToolButton::clicked, this, &ValueMapperElement::pressDelete);
    _layout->addWidget(_deleteButton, 0, Qt::AlignTop);

    refresh();
}

ValueMapperElement::~ValueMapperElement() = default;

void ValueMapperElement::refresh()
{
    // A field may have thousands of rows on one controller, and a unique connection looks
    // through every connection its signal has: a row connects once, when it finds another
    // controller, and leaves the one before.
    if (MappedValuesController *found = Scope::find<MappedValuesController>(this);
        found != _controller) {
        if (_controller)
            disconnect(_controller, &ChangeNotifier::changed, this, &ValueMapperElement::refresh);
        _controller = found;
        if (found)
            connect(found, &ChangeNotifier::changed, this, &ValueMapperElement::refresh);
    }
    const ValueMapping mapping
        = _controller ? _controller->getMappedValue(_rawValue) : ValueMapping::placeholder();
    const ValueMapStates state = mapping.state();
    const AppTheme &theme = currentTheme(this);

    const bool restyle = int(state) != _drawnState || &theme != _drawnTheme;
    if (restyle) {
        switch (state) {
        case ValueMapStates::selected:
            _stateButton->setIcon(fullStrengthIcon(u"check", kDoneColor));
            break;
        case ValueMapStates::prefilled:
            _stateButton->setIcon(fullStrengthIcon(u"check", theme.disabledColor));
            break;
        case ValueMapStates::ignored:
            _stateButton->setIcon(fullStrengthIcon(u"visibility_off", theme.disabledColor));
            break;
        case ValueMapStates::unset:
        case ValueMapStates::editing:
            _stateButton->setIcon(fullStrengthIcon(u"error_outline", kOpenColor));
            break;
        }
        _stateButton->setEnabled(state == ValueMapStates::prefilled);
        _stateButton->setToolTip(
            state == ValueMapStates::prefilled ? u"Confirm the suggested match"_s : QString());
        // A suggestion shows the same choice text as a confirmed value, so the row says what
        // it is until the user confirms or changes it.
        QFont noteFont = theme.textTheme.bodySmall.font;
        noteFont.setItalic(true);
        _suggestionNote->setFont(noteFont);
        QPalette notePalette = _suggestionNote->palette();
        notePalette.setColor(QPalette::WindowText, theme.colorScheme.onSurfaceVariant);
        _suggestionNote->setPalette(notePalette);
        _suggestionNote->setVisible(state == ValueMapStates::prefilled);
        _cancelButton->setIcon(fullStrengthIcon(u"close", theme.primaryColor));
        _cancelButton->setVisible(state == ValueMapStates::editing);
    }

    // The editor lives only while the value is being edited; the selector in every other state.
    const bool editing = state == ValueMapStates::editing;
    if (editing && !_editor) {
        delete _selector;
        _selector = nullptr;
        _editor = new ValueMapperEditor(mapping, _body);
        connect(
            _editor, &ValueMapperEditor::builderReady, this, [this](EditorDataBuilder *builder) {
                connect(builder, &ChangeNotifier::changed, this, &ValueMapperElement::refresh);
                refresh();
            });
        _bodyLayout->addWidget(_editor);
    } else if (!editing) {
        if (_editor) {
            // The save that ends the editing may come from inside the editor, so it goes once
            // that call has returned.
            _editor->hide();
            _editor->disconnect(this);
            if (EditorDataBuilder *builder = _editor->builder())
                builder->disconnect(this);
            _editor->deleteLater();
            _editor = nullptr;
        }
        if (!_selector) {
            _selector = new ValueMapperSelector(mapping, _candidates, _body);
            _bodyLayout->addWidget(_selector);
        } else {
            _selector->setValueMapping(mapping);
        }
    }

    const bool deleteActs = state != ValueMapStates::ignored && state != ValueMapStates::editing;
    if (restyle) {
        _deleteButton->setIcon(fullStrengthIcon(
            u"delete_outline", deleteActs ? theme.primaryColor : theme.disabledColor));
        _deleteButton->setEnabled(deleteActs);
    }
    _drawnState = int(state);
    _drawnTheme = &theme;

    if (!mapping.canEdit()) {
        if (_editSwitch) {
            delete _editSwitch;
            _editSwitch = nullptr;
            _editButton = nullptr;
            _editShown = -1;
        }
        return;
    }
    if (!_editSwitch) {
        _editSwitch = new CrossFadeSwitcher(kEditFadeMs, this);
        _layout->addWidget(_editSwitch, 0, Qt::AlignTop);
    }
    bool acts = false;
    if (editing) {
        // Only what the inline editor has created can be selected: an empty entity would be
        // a selected value that names nothing.
        const EditorDataBuilder *builder = _editor ? _editor->builder() : nullptr;
        acts = builder && builder->createdEntity().isNotEmpty();
    } else {
        acts = state == ValueMapStates::unset || state == ValueMapStates::ignored;
    }
    restyleEditButton(editing, acts);
}

void ValueMapperElement::restyleEditButton(bool editing, bool acts)
{
    const int kind = editing ? 1 : 0;
    const bool switched = kind != _editShown || !_editButton;
    if (!switched && int(acts) == _drawnActs && _drawnTheme == &currentTheme(this))
        return;
    _drawnActs = int(acts);
    if (switched) {
        auto button = std::unique_ptr<QToolButton>(makeIconButton(nullptr));
        connect(button.get(), &QToolButton::clicked, this, &ValueMapperElement::pressEdit);
        _editButton = button.get();
        _editShown = kind;
        _editSwitch->switchTo(std::move(button));
    }
    const QColor color = acts ? currentTheme(this).primaryColor : currentTheme(this).disabledColor;
    _editButton->setIcon(fullStrengthIcon(editing ? u"save" : u"edit", color));
    _editButton->setToolTip(editing ? u"Use the entity created here"_s : u"Enter a new one"_s);
    _editButton->setEnabled(acts);
}

void ValueMapperElement::keyPressEvent(QKeyEvent *event)
{
    // The way out of an entry the user does not want: the value goes back to what it held.
    if (event->key() == Qt::Key_Escape && _controller
        && _controller->getMappedValue(_rawValue).state() == ValueMapStates::editing) {
        cancelEditing();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ValueMapperElement::cancelEditing()
{
    if (_controller)
        _controller->cancelEditing(_rawValue);
}

void ValueMapperElement::pressState()
{
    if (!_controller)
        return;
    const ValueMapping mapping = _controller->getMappedValue(_rawValue);
    if (mapping.state() == ValueMapStates::prefilled)
        _controller->setSelectedValue(mapping, mapping.mappedEntity());
}

void ValueMapperElement::pressDelete()
{
    if (!_controller)
        return;
    const ValueMapping mapping = _controller->getMappedValue(_rawValue);
    if (mapping.state() != ValueMapStates::ignored && mapping.state() != ValueMapStates::editing)
        _controller->ignoreValue(mapping);
}

void ValueMapperElement::pressEdit()
{
    if (!_controller)
        return;
    const ValueMapping mapping = _controller->getMappedValue(_rawValue);
    if (!mapping.canEdit())
        return;
    switch (mapping.state()) {
    case ValueMapStates::unset:
    case ValueMapStates::ignored:
        _controller->editValue(mapping);
        // The pencil takes no focus: without this the keys, Escape with them, went on to
        // whatever held the focus before, far from the entry.
        if (_editor)
            _editor->focusFirstField();
        break;
    case ValueMapStates::editing: {
        const EditorDataBuilder *builder = _editor ? _editor->builder() : nullptr;
        if (builder && builder->createdEntity().isNotEmpty())
            _controller->setSelectedValue(mapping, builder->createdEntity());
        break;
    }
    case ValueMapStates::prefilled:
    case ValueMapStates::selected:
        break;
    }
}
