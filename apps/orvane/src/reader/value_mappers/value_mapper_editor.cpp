/*
 * Shows the entity form for one raw value and reports below it how storing goes. Nothing but the
 * message label exists until start() finds the application data; it then makes the builder, a
 * model whose callbacks pass reads and writes to that builder, and the form widget. Changes in the
 * builder come back through showStoreState(), and a focus request made too early waits in
 * _wantsFocus.
 */
#include "value_mapper_editor.h"

#include "editor_data_builder.h"

#include <qor_editors/editor.h>
#include <qor_editors/notifier.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_themes/app_theme.h>
#include <view_framework/post_frame.h>
#include <view_framework/scope.h>

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ValueMapperEditor::ValueMapperEditor(ValueMapping valueMapping, QWidget *parent)
    : QWidget(parent)
    , _valueMapping(std::move(valueMapping))
{
    // Made before it is placed, it starts once it is below the application data.
    Scope::onPlaced(this, [this] {
        // Keeps a further placement from building a second form. If start() found no application
        // data, _builder is still null and a later placement tries again.
        if (!_builder)
            start();
    });
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(4);
    _message = new QLabel(this);
    _message->setWordWrap(true);
    _message->hide();
    _layout->addWidget(_message);
}

ValueMapperEditor::~ValueMapperEditor() = default;

EditorDataBuilder *ValueMapperEditor::builder() const
{
    return _builder;
}

qor_editors::QorEditorModel *ValueMapperEditor::model() const
{
    return _model;
}

void ValueMapperEditor::start()
{
    if (!Scope::find<AppDataModelInterface>(this))
        return;

    // Both live in this editor's scope, which ends the model before the builder it calls.
    QPointer<ValueMapperEditor> self(this);
    Scope *scope = Scope::of(this);
    // The builder gets a lookup instead of a pointer, so each call finds the application data from
    // the editor's current place, or null once the editor is gone.
    _builder = scope->own(std::make_unique<EditorDataBuilder>(
        [self]() -> AppDataModelInterface * {
            return self ? Scope::find<AppDataModelInterface>(self) : nullptr;
        },
        _valueMapping, EditorDataBuilder::TextControllers {}));
    EditorDataBuilder *builder = _builder;
    const QString rawValue = _valueMapping.rawValue();

    // The callbacks hold `builder` as a plain pointer, which is why the model must end first.
    // Every field counts as being edited and visible, there is no history or previous value, and
    // persistRelation completes without storing anything here.
    auto model = std::make_unique<qor_editors::QorEditorModel>(qor_editors::QorEditorModel::Host {
        .getCurrentFieldValue = [rawValue](EditorElements, EditFields) { return rawValue; },
        .getFieldValue = [builder](EditorElements element,
                             EditFields field) { return builder->getData(element, field); },
        .getFieldChoices = [builder](EditorElements element,
                               EditFields field) { return builder->getDataValues(element, field); },
        .getPreviousFieldValue = [](EditorElements, EditFields) { return QString(); },
        .getRelations =
            [self](bool all) {
                const auto *appData = self ? Scope::find<AppDataModelInterface>(self) : nullptr;
                return appData ? appData->getRelations(all) : QList<Relation>();
            },
        .hasHistory = [](EditorElements, EditFields) { return false; },
        .isEditingField = [](EditorElements, EditFields) { return true; },
        .isDefaultField = [](EditorElements, EditFields) { return true; },
        .isVisibleContent = [](EditorElements) { return true; },
        .persistRelation = [](Relation) -> QCoro::Task<> { co_return; },
        .storeElementToMap
        = [builder](EditorElements element) { builder->storeElementToMap(element); },
        .setFieldValue = [builder](EditorElements element, EditFields field,
                             qor_editors::EditorValue value) { builder->setData(element, field, value); },
        .toggleField = [](EditorElements, EditFields) {},
    });
    const QList<EditorElements> elements = builder->elements();
    for (EditorElements element : elements)
        model->setElementFields(element, builder->getFields(), false);
    _model = scope->own(std::move(model));

    // first() needs a non-empty list; without elements, editorElement() stays null. Index 0 puts
    // the form above the message label, which the constructor has already added.
    if (!elements.isEmpty()) {
        _element = new qor_editors::QorEditorElement(elements, elements.first(), QString(), 1, QString(), true);
        _element->setFixedHeight(250);
        _layout->insertWidget(0, _element);
    }
    connect(builder, &ChangeNotifier::changed, this, &ValueMapperEditor::showStoreState);
    // Serves a focusFirstField() call that came before there was a builder.
    if (_wantsFocus)
        takeFocusWhenLaidOut();
    // Emitted last because the row refreshes itself at once in its handler: builder, model and
    // form are in place by then.
    Q_EMIT builderReady(builder);
}

void ValueMapperEditor::focusFirstField()
{
    // Set before the check so that either order works: with a builder the wait for the layout
    // begins now, otherwise start() begins it.
    _wantsFocus = true;
    if (_builder)
        takeFocusWhenLaidOut();
}

void ValueMapperEditor::takeFocusWhenLaidOut()
{
    // The element views make their fields as they are placed, which is after this turn.
    afterFrame(this, [this] {
        if (!_wantsFocus)
            return;
        // Cleared before the search, so two requests waiting for the same frame move the focus
        // once, and a request that finds no field is dropped.
        _wantsFocus = false;
        // The focus chain is a ring through the whole window, so the walk ends when it comes back
        // to this editor. Widgets outside the editor are stepped over rather than ending the
        // search, and isVisibleTo() ignores whether the editor's own parents are shown.
        for (QWidget *widget = nextInFocusChain(); widget && widget != this;
             widget = widget->nextInFocusChain()) {
            // Fields made after the editor's first ones sit at the end of the window's chain.
            if (isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus)
                && widget->isEnabled() && widget->isVisibleTo(this)) {
                widget->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    });
}

void ValueMapperEditor::showStoreState()
{
    if (!_builder)
        return;
    const AppTheme &theme = currentTheme(this);
    QString text;
    // The error branch sets no colour of its own and relies on this one; with an empty text the
    // label is hidden and the colour does not matter.
    QColor color = theme.colorScheme.error;
    // The order decides when several conditions hold: a new attempt shows as saving even if an
    // earlier error is still set, and an error hides an entity that was already created.
    if (_builder->isStoring()) {
        text = u"Saving…"_s;
        color = theme.disabledColor;
    } else if (!_builder->storeError().isEmpty()) {
        text = _builder->storeError();
    } else if (_builder->createdEntity().isNotEmpty()) {
        // Creating the entity does not yet map the value to it: the row's save button does that,
        // and it is enabled only once createdEntity() is not empty.
        text = u"Created \""_s + _builder->createdEntity().displayValue()
            + u"\": save to use it for this value."_s;
        color = theme.colorScheme.primary;
    }
    _message->setText(text);
    // Works on a copy of the label's palette, so only the text colour changes and the other
    // colours stay.
    QPalette palette = _message->palette();
    palette.setColor(QPalette::WindowText, color);
    _message->setPalette(palette);
    _message->setVisible(!text.isEmpty());
}
