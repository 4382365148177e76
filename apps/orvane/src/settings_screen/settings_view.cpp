/*
 * Shows the mapping page for the ColumnMappingsController published in the surrounding scope.
 * Construction only registers attach(), which finds the controller, lets build() create the
 * widgets once and fills them through refresh(); later changes reach refresh() through the watch
 * on the controller. User input runs the other way: handlers call the controller and leave the
 * widgets alone, so a tap shows its effect when the next refresh reads the new state. The name
 * text exists both here and in the controller, and _isSyncingName tells a copy made by refresh()
 * from typing.
 */
#include "settings_screen/settings_view.h"

#include "settings_screen/entry_mapper_view.h"

#include <import/column_mappings_controller.h>
#include <import/fields_controller.h>
#include <inline_failure/error_label.h>
#include <qor_buttons/action_button.h>
#include <qor_buttons/action_buttons_column.h>
#include <qor_buttons/selector_button.h>
#include <qor_buttons/selector_button_grid.h>
#include <qor_core_support/enum_names.h>
#include <qor_elements/file_read_error_card.h>
#include <qor_inputs/qor_textfield.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_language/qor_language.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/animated_height_box.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPanelDurationMs = 500;
// Panel heights are fixed targets, not measured from the content. The field grid therefore sits in
// a scroll area, so that a long list of fields stays reachable within its 300 pixels.
constexpr int kNamePanelHeight = 200;
constexpr int kSourcePanelHeight = 100;
constexpr int kFieldPanelHeight = 300;
constexpr int kSourceButtonWidth = 500;
constexpr int kFieldButtonWidth = 250;
constexpr int kSelectorHeight = 30;
constexpr qreal kSelectorElevation = 2;
const QString kMapAction = u"map"_s;
const QString kIngestedDataRoute = u"/ingested_data"_s;
const QString kSettingsRoute = u"/settings"_s;

// A white card on the page's canvas, holding one panel's content.
QFrame *makeCard(QWidget *parent = nullptr)
{
    auto *card = new QFrame(parent);
    // The style rule selects on this name. A bare QFrame rule would also reach frames inside the
    // card, and QLabel and QScrollArea are QFrames too.
    card->setObjectName(u"settingsCard"_s);
    const AppTheme &theme = currentTheme(parent);
    card->setStyleSheet(u"QFrame#settingsCard { background: "_s + theme.cardColor.name()
        + u"; border-radius: 4px; }"_s);
    return card;
}

QToolButton *makeBarButton(const QString &icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    // The bar is painted in the scheme's primary colour, so its icons take the matching
    // foreground.
    const QColor foreground = currentTheme(parent).colorScheme.onPrimary;
    button->setIcon(materialIcon(icon, foreground, 24));
    applyBarButtonLook(button, foreground);
    return button;
}

// Keeps the buttons the grid has and changes them in place, so a button whose own tap caused
// the refresh is never deleted under its handler.
void syncButtons(QorSelectorButtonGrid *grid, int count,
    const std::function<void(QorSelectorButton *, int)> &update)
{
    // This is a copy of the grid's list, so growing or shrinking it changes nothing on screen
    // until setButtons(). With 3 buttons and a count of 5, the first three are reused and two are
    // added.
    QList<QorSelectorButton *> buttons = grid->buttons();
    if (buttons.size() > count)
        buttons.resize(count);
    while (buttons.size() < count)
        buttons.append(
            new QorSelectorButton(QString(), {}, false, kSelectorHeight, kSelectorElevation));
    // A reused button may have stood for another entry, so update has to set everything that
    // depends on the entry: label, selection and tap handler.
    for (int i = 0; i < count; ++i)
        update(buttons[i], i);
    // The lists compare by pointer. An unchanged count leaves them equal, and the grid is not
    // handed its buttons again on every refresh.
    if (buttons != grid->buttons())
        grid->setButtons(buttons);
}

// Starts at the parent and climbs until a Navigator is met. The result is null for a widget
// outside one, so callers check it.
Navigator *navigatorOf(QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(w))
            return navigator;
    }
    return nullptr;
}

} // namespace

SettingsView::SettingsView(QWidget *parent)
    : QWidget(parent)
    , _nameText(std::make_unique<TextEditingController>())
{
    // A new page may have no parent yet, as when a route creates it, and so no scope to search.
    // The lookup waits until it is placed.
    Scope::onPlaced(this, [this] { attach(); });
}

// Defined here because the header only forward-declares TextEditingController, and unique_ptr
// needs the complete type to delete it.
SettingsView::~SettingsView() = default;

void SettingsView::attach()
{
    // A repeated call keeps the controller already found instead of watching it a second time.
    if (_controller)
        return;
    _controller = Scope::watch<ColumnMappingsController>(this, &SettingsView::refresh);
    if (!_controller)
        return;
    // The order matters: refresh() returns at once while the widgets do not exist.
    build();
    refresh();
}

void SettingsView::build()
{
    // _controller is a QPointer and turns null when its object dies, so attach() can get this far
    // again with another controller. The widgets of the first build are then kept rather than
    // added twice.
    if (_isBuilt)
        return;
    _isBuilt = true;
    const AppTheme &theme = currentTheme(this);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    _bar = new QWidget(this);
    _bar->setObjectName(u"settingsBar"_s);
    _bar->setAttribute(Qt::WA_StyledBackground);
    _bar->setStyleSheet(
        u"QWidget#settingsBar { background: "_s + theme.colorScheme.primary.name() + u"; }"_s);
    _bar->setFixedHeight(56);
    auto *bar = new QHBoxLayout(_bar);
    bar->setContentsMargins(4, 0, 8, 0);
    // Back to where the screen was opened from, the file list; Alt+Left does the same.
    _back = makeBarButton(u"arrow_back"_s, _bar);
    _back->setToolTip(u"Back to the files"_s);
    bar->addWidget(_back);
    connect(_back, &QToolButton::clicked, this, [this] {
        if (auto *navigator = navigatorOf(this))
            navigator->pop();
    });
    _title = new QLabel(_bar);
    QFont titleFont = theme.textTheme.titleLarge.font;
    _title->setFont(titleFont);
    _title->setStyleSheet(u"color: "_s + theme.colorScheme.onPrimary.name() + u';');
    bar->addWidget(_title, 1);
    _edit = makeBarButton(u"edit"_s, _bar);
    _edit->setToolTip(u"Rename the source"_s);
    _select = makeBarButton(u"grid_view"_s, _bar);
    _select->setToolTip(u"Choose a source or optional fields"_s);
    bar->addWidget(_edit);
    bar->addWidget(_select);
    page->addWidget(_bar);
    connect(_edit, &QToolButton::clicked, this, [this] {
        if (_controller)
            _controller->toggleEditing();
    });
    connect(_select, &QToolButton::clicked, this, [this] {
        if (_controller)
            _controller->toggleSelector();
    });

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 0);
    body->setSpacing(4);
    page->addLayout(body, 1);

    // Name panel.
    _namePanel = new AnimatedHeightBox(kPanelDurationMs, this);
    QFrame *nameCard = makeCard(this);
    auto *nameColumn = new QVBoxLayout(nameCard);
    nameColumn->setContentsMargins(16, 16, 16, 0);
    TextFieldInputs inputs;
    inputs.label = u"Enter new name for source"_s;
    inputs.controller = _nameText.get();
    // The submitted text is ignored because textChanged has already carried it into the
    // controller's name text. Enter and the save button thus end in the same call.
    inputs.onSubmitted = [this](const QString &) {
        if (_controller)
            _controller->updateSource();
    };
    _nameField = new TextFieldWidget(inputs, nameCard);
    nameColumn->addWidget(_nameField);
    nameColumn->addStretch(1);
    _save = new QorActionButton(u"save changes"_s, [this] {
        if (_controller)
            _controller->updateSource();
    });
    _save->setButtonHeight(45);
    auto *saveRow = new QHBoxLayout;
    saveRow->setContentsMargins(100, 0, 100, 5);
    saveRow->addWidget(_save);
    nameColumn->addLayout(saveRow);
    _namePanel->setChild(nameCard);
    body->addWidget(_namePanel);
    // Both texts follow each other: the field edits the controller's name text, and a source
    // chosen elsewhere shows its name in the field.
    connect(
        _nameText.get(), &TextEditingController::textChanged, this, [this](const QString &text) {
            // While refresh() fills the field, the text comes from the controller itself, so only
            // changes made outside refresh() are passed on.
            if (_controller && !_isSyncingName)
                _controller->sourceNameController().setText(text);
        });

    // Source panel.
    _sourcePanel = new AnimatedHeightBox(kPanelDurationMs, this);
    QFrame *sourceCard = makeCard(this);
    auto *sourceColumn = new QVBoxLayout(sourceCard);
    sourceColumn->setContentsMargins(8, 8, 8, 8);
    _sourceGrid = new QorSelectorButtonGrid({}, kSourceButtonWidth, sourceCard);
    sourceColumn->addWidget(_sourceGrid);
    sourceColumn->addStretch(1);
    _sourcePanel->setChild(sourceCard);
    body->addWidget(_sourcePanel);

    // Field panel.
    _fieldPanel = new AnimatedHeightBox(kPanelDurationMs, this);
    QFrame *fieldCard = makeCard(this);
    auto *fieldColumn = new QVBoxLayout(fieldCard);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    _fieldScroll = new QScrollArea(fieldCard);
    _fieldScroll->setWidgetResizable(true);
    _fieldScroll->setFrameShape(QFrame::NoFrame);
    _fieldScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *fieldHolder = new QWidget;
    auto *fieldHolderColumn = new QVBoxLayout(fieldHolder);
    fieldHolderColumn->setContentsMargins(8, 8, 8, 8);
    _fieldGrid = new QorSelectorButtonGrid({}, kFieldButtonWidth, fieldHolder);
    fieldHolderColumn->addWidget(_fieldGrid);
    fieldHolderColumn->addStretch(1);
    _fieldScroll->setWidget(fieldHolder);
    // These two calls have to follow setWidget(), which turns on background filling for the widget
    // it is given. With both off, the card's own colour shows behind the buttons.
    _fieldScroll->viewport()->setAutoFillBackground(false);
    fieldHolder->setAutoFillBackground(false);
    fieldColumn->addWidget(_fieldScroll);
    _fieldPanel->setChild(fieldCard);
    body->addWidget(_fieldPanel);

    // Why the file could not be read, in place of the columns it would have given.
    _readError = new FileReadErrorCard(this);
    connect(_readError, &FileReadErrorCard::retryRequested, this, &SettingsView::retryRead);
    body->addWidget(_readError);
    // Why the stored mappings could not be read or changed: the fields would look unmapped.
    _storeError = makeErrorLabel(this, currentTheme(this));
    body->addWidget(_storeError);

    // Mapper.
    QFrame *mapperCard = makeCard(this);
    auto *mapperColumn = new QVBoxLayout(mapperCard);
    mapperColumn->setContentsMargins(8, 8, 8, 8);
    _mapper = new EntryMapperView(mapperCard);
    mapperColumn->addWidget(_mapper);
    // The stretch gives the mapper whatever height the bar, panels and messages leave, so it
    // shrinks while a panel is open.
    body->addWidget(mapperCard, 1);

    // Foot actions.
    QorActionButtonsColumn::Callbacks foot;
    // Two conditions shape the foot button: mandatory mappings decide whether it exists, and all
    // selected mappings decide whether it is active. With every mandatory field mapped and an
    // optional "note" still without a column, it is shown but inactive.
    foot.actions = [this](bool) -> QStringList {
        if (_controller && _controller->hasMandatoryMapped())
            return {kMapAction};
        return {};
    };
    foot.enabled
        = [this](const QString &) { return _controller && _controller->hasAllSelectedMapped(); };
    foot.label = [this](const QString &action) {
        // Without a language model in the scope, the action's key itself serves as the label.
        if (auto *language = Scope::find<LanguageModel>(this))
            return language->translate(action);
        return action;
    };
    foot.keepExpanded = [](const QString &) { return true; };
    foot.press = [this](const QString &) { openIngestedData(); };
    _actions = new QorActionButtonsColumn(std::move(foot), 300, 65, this);
    page->addWidget(_actions);
}

QString SettingsView::title() const
{
    return _title ? _title->text() : QString();
}

void SettingsView::refresh()
{
    // A notification may arrive after the controller has gone or before build() has run; both are
    // ignored.
    if (!_controller || !_isBuilt)
        return;
    _title->setText(_controller->sourceName());
    {
        _isSyncingName = true;
        _nameText->setText(_controller->sourceNameController().text());
        _isSyncingName = false;
    }
    const bool visible = isVisible();
    // The name panel follows isEditing(), while the source and field panels share isSelecting()
    // and so open and close together.
    _namePanel->setTargetHeight(_controller->isEditing() ? kNamePanelHeight : 0, visible);
    _sourcePanel->setTargetHeight(_controller->isSelecting() ? kSourcePanelHeight : 0, visible);
    _fieldPanel->setTargetHeight(_controller->isSelecting() ? kFieldPanelHeight : 0, visible);
    refreshSources();
    refreshFields();
    _readError->setError(_controller->loadError(), _controller->source().filePath());
    _storeError->setText(_controller->storeError());
    // Hiding the empty label frees its place in the layout, and storeErrorText() relies on the
    // hidden state.
    _storeError->setVisible(!_controller->storeError().isEmpty());
    _actions->refresh();
}

void SettingsView::retryRead()
{
    if (!_controller)
        return;
    _controller->reloadSource();
    // The ingested data reads the same file; it would fail the same way without a new read.
    if (FieldsController *fields = Scope::find<FieldsController>(this);
        fields && !fields->loadError().isEmpty())
        fields->reloadSource();
}

QString SettingsView::storeErrorText() const
{
    // isHidden() reports only whether the label itself was hidden. isVisible() would also be false
    // while the whole page is off screen, and the message would seem to be gone. The label exists
    // only after build().
    return _storeError->isHidden() ? QString() : _storeError->text();
}

QPushButton *SettingsView::retryButton() const
{
    return _readError->retryButton();
}

void SettingsView::refreshSources()
{
    const QList<MappingSource> &sources = _controller->sources();
    const QString current = _controller->sourceName();
    syncButtons(_sourceGrid, int(sources.size()), [&](QorSelectorButton *button, int i) {
        // The tap handler runs long after this loop, so it captures its own copy of the source
        // instead of a reference into the controller's list.
        const MappingSource source = sources.at(i);
        button->setLabel(source.name());
        button->setSelected(source.name() == current);
        button->setOnTap([this, source] {
            if (_controller)
                _controller->setSource(source);
        });
    });
}

void SettingsView::refreshFields()
{
    const QList<TransactionFields> fields = _controller->availableFields();
    syncButtons(_fieldGrid, int(fields.size()), [&](QorSelectorButton *button, int i) {
        const QString name = enumName(fields.at(i));
        button->setLabel(name);
        // A field counts as selected once it has been added, even before it has a column.
        button->setSelected(_controller->hasMapping(name));
        button->setOnTap([this, name] {
            // The names come from TransactionFields, which is why the entity type is fixed here.
            if (_controller)
                _controller->toggleOptionalMapping(name, EntityTypes::transaction);
        });
    });
}

void SettingsView::openIngestedData()
{
    Navigator *navigator = navigatorOf(this);
    if (!navigator)
        return;
    // Opened from the ingested data, the screen comes back anew in place of the one it was
    // opened from: stacked on top of it, its back led here, and only then to the file list.
    const QStringList pages = navigator->pageNames();
    // The last name is this page, so the one before it is the page underneath. In "/",
    // "/ingested_data", "/settings" that is index 1, and the branch is taken.
    if (pages.size() >= 2 && pages.at(pages.size() - 2) == kIngestedDataRoute) {
        // Pages are removed until the predicate returns true. In the same example both upper pages
        // go, "/" stays, and the new page lands on it. This page is among those removed, so
        // nothing may follow but the return.
        navigator->pushNamedAndRemoveUntil(kIngestedDataRoute, [](const QString &name) {
            return name != kSettingsRoute && name != kIngestedDataRoute;
        });
        return;
    }
    // Here this page stays underneath, so going back from the ingested data returns to the
    // mapping.
    navigator->pushNamed(kIngestedDataRoute);
}
