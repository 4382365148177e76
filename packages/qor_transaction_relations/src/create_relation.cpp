#include <qor_transaction_relations/create_relation.h>

#include "relation_view_support_p.h"

#include <qor_transaction_relations/relations_model.h>

#include <qor_editors/editor.h>
#include <qor_editors/notifier.h>
#include <qor_inputs/qor_textfield.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_transaction_relations {

CreateRelation::CreateRelation(bool isAlternative, QWidget *parent)
    : QWidget(parent)
    , _isAlternative(isAlternative)
    , _relations(Scope::find<RelationsModel>(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (_relations)
        build();
}

CreateRelation::~CreateRelation()
{
    // Closing the form while typing in it ends the typing.
    if (_holding && _relations)
        _relations->holdStores(_isAlternative, false);
}

void CreateRelation::followFocus(QWidget *now)
{
    // No focus at all is another window's turn (or a cleared focus): the user has not moved
    // on, and closing the form or ending the chooser still stores what is held.
    if (!now)
        return;
    const bool inside = isAncestorOf(now);
    if (inside == _holding || !_relations)
        return;
    _holding = inside;
    _relations->holdStores(_isAlternative, inside);
}

void CreateRelation::build()
{
    using namespace qor_editors;
    const QPointer<RelationsModel> relations = _relations;
    const bool isAlternative = _isAlternative;
    auto editor = std::make_unique<QorEditorModel>(QorEditorModel::Host {
        .getCurrentFieldValue = [](EditorElements, EditFields) { return QString(); },
        .getFieldValue
        = [form = QPointer<CreateRelation>(this)](EditorElements, EditFields field) -> EditorValue {
            if (!form || !form->_relations)
                return std::monostate();
            return form->fieldController(field);
        },
        // The form holds text fields only; none asks for choices.
        .getFieldChoices = [](EditorElements, EditFields) { return QList<DataValue>(); },
        .getPreviousFieldValue = [](EditorElements, EditFields) { return QString(); },
        .getRelations = relations->getRelations,
        .hasHistory = [](EditorElements, EditFields) { return false; },
        .isEditingField
        = [relations, isAlternative](EditorElements,
              EditFields) { return relations && relations->canEditField(isAlternative); },
        .isDefaultField = [](EditorElements, EditFields) { return true; },
        .isVisibleContent = [](EditorElements) { return true; },
        .persistRelation = relations->persistRelation,
        .storeElementToMap = [](EditorElements) {},
        .setFieldValue =
            [relations, isAlternative](EditorElements, EditFields field, EditorValue value) {
                const auto *controller = std::get_if<TextControllerHandle>(&value);
                if (relations && controller && *controller)
                    relations->editAddressData(field, isAlternative, *controller);
            },
        .toggleField = [](EditorElements, EditFields) {},
    });
    _editorModel = Scope::of(this)->own(std::move(editor));
    const auto applyFields = [this] {
        if (!_relations)
            return;
        const auto fields = _relations->addressFields();
        _editorModel->setElementFields(
            EditorElements::addressInfo, QList<EditFields>(fields.begin(), fields.end()), true);
    };
    applyFields();
    connect(_editorModel, &ChangeNotifier::changed, this, applyFields);
    _element = new QorEditorElement({EditorElements::addressInfo}, EditorElements::addressInfo,
        QString(), 2, QString(), false, this);
    layout()->addWidget(_element);
    // Why what the form holds is not stored yet, said where the user can mend it.
    _problem = new QLabel(this);
    _problem->setWordWrap(true);
    _problem->setContentsMargins(15, 0, 15, 8);
    layout()->addWidget(_problem);
    showProblem();
    // A relation the form makes is stored once the user leaves the form, moving between its
    // fields included: the service keeps the name it is first given.
    connect(qApp, &QApplication::focusChanged, this,
        [this](QWidget *, QWidget *now) { followFocus(now); });
    // Once the service holds the relation its details can no longer change here: the fields
    // read the rule again when it turns.
    _editable = relations->canEditField(isAlternative);
    connect(relations, &ChangeNotifier::changed, this, [this] {
        if (!_relations)
            return;
        showProblem();
        const bool editable = _relations->canEditField(_isAlternative);
        if (editable == _editable)
            return;
        _editable = editable;
        _editorModel->notifyListeners();
    });
}

void CreateRelation::showProblem()
{
    if (!_problem || !_relations)
        return;
    QString text;
    if (const std::optional<QString> refusal = _relations->storeRefusal(_isAlternative))
        text = refusal->isEmpty() ? translated(this, u"relations.store_refused"_s, true) : *refusal;
    else if (_relations->waitsForName(_isAlternative))
        text = translated(this, u"relations.name_required"_s, true);
    const AppTheme &theme = currentTheme(this);
    applyStyle(_problem, theme.textTheme.bodyMedium.withColor(theme.colorScheme.error));
    _problem->setText(text);
    _problem->setVisible(!text.isEmpty());
}

TextControllerHandle CreateRelation::fieldController(EditFields field)
{
    TextControllerHandle controller = _relations->getFieldData(field, _isAlternative);
    // Expired entries are dropped here rather than on the controller's destruction, which may
    // come while this form is itself being destroyed.
    std::erase_if(_watched,
        [](const std::weak_ptr<TextEditingController> &watched) { return watched.expired(); });
    for (const auto &watched : _watched) {
        if (watched.lock() == controller)
            return controller;
    }
    // The form's text fields write straight into the controller they are given; each edit
    // must still reach the relations model, as a changed field value would.
    _watched.push_back(controller);
    std::weak_ptr<TextEditingController> weak = controller;
    connect(controller.get(), &TextEditingController::textChanged, this, [this, field, weak] {
        const TextControllerHandle edited = weak.lock();
        if (edited && _relations)
            _relations->editAddressData(field, _isAlternative, edited);
    });
    return controller;
}

} // namespace qor_transaction_relations
