/*
 * Backs an editor model with plain containers through the callbacks that makeModel() hands over.
 * Reads look the containers up at the moment of the call, so a test's later edits count without a
 * new model. Writes, toggles, stored elements and persisted relations are appended to lists in
 * call order. Nothing here notifies the model, so a test does that itself after an edit. The
 * callbacks capture the host's address, so it must not move once a model exists.
 */
#include <qor_editors_test/fake_editor_host.h>

#include <qor_core_support/enum_names.h>

namespace qor_editors {

namespace {

// A task with no work, for a callback that has to return one.
QCoro::Task<> finished()
{
    co_return;
}

} // namespace

// Goes through the enum's values, so an element added later starts visible too.
FakeEditorHost::FakeEditorHost()
{
    for (const EditorElements element : enumValues<EditorElements>())
        visibleElements.insert(element);
}

// Replaces the field's controller: a handle returned by an earlier call no longer feeds this
// field.
TextControllerHandle FakeEditorHost::setText(EditFields field, const QString &text)
{
    TextControllerHandle controller = makeTextController(text);
    values[field] = controller;
    return controller;
}

std::unique_ptr<QorEditorModel> FakeEditorHost::makeModel()
{
    // An entry in currentTexts wins, even an empty one: with "inTransit" there and "created" in
    // the controller, the answer is "inTransit". A null handle or a value of another kind gives
    // the empty text.
    auto currentText = [this](EditorElements, EditFields field) -> QString {
        if (const auto found = currentTexts.find(field); found != currentTexts.end())
            return found->second;
        if (const auto found = values.find(field); found != values.end()) {
            if (const auto *controller = std::get_if<TextControllerHandle>(&found->second))
                return *controller ? (*controller)->text() : QString();
        }
        return {};
    };
    auto fieldValue = [this](EditorElements, EditFields field) -> EditorValue {
        const auto found = values.find(field);
        return found == values.end() ? EditorValue() : found->second;
    };
    auto fieldChoices = [this](EditorElements, EditFields field) -> QList<DataValue> {
        const auto found = choices.find(field);
        return found == choices.end() ? QList<DataValue>() : found->second;
    };
    auto previousText = [this](EditorElements, EditFields field) -> QString {
        const auto found = previousTexts.find(field);
        return found == previousTexts.end() ? QString() : found->second;
    };
    // The flag is ignored; the full list comes back either way.
    auto allRelations = [this](bool) { return relations; };
    auto history
        = [this](EditorElements, EditFields field) { return historyFields.contains(field); };
    auto editing
        = [this](EditorElements, EditFields field) { return editingFields.contains(field); };
    auto isDefault
        = [this](EditorElements, EditFields field) { return defaultFields.contains(field); };
    auto visible = [this](EditorElements element) { return visibleElements.contains(element); };
    auto persist = [this](Relation relation) -> QCoro::Task<> {
        // Recorded before the task starts, so nobody has to await it.
        persistedRelations.append(relation);
        return finished();
    };
    auto store = [this](EditorElements element) { storedElements.append(element); };
    auto write = [this](EditorElements element, EditFields field, EditorValue value) {
        // Copied before the next line moves the value away; the other order would store a
        // moved-from value.
        values[field] = value;
        writes.append(Write {element, field, std::move(value)});
    };
    auto toggle = [this](EditorElements element, EditFields field) {
        toggles.append({element, field});
    };
    // Designated initialisers must keep the order in which Host declares its members, or this does
    // not compile.
    return std::make_unique<QorEditorModel>(QorEditorModel::Host {
        .getCurrentFieldValue = currentText,
        .getFieldValue = fieldValue,
        .getFieldChoices = fieldChoices,
        .getPreviousFieldValue = previousText,
        .getRelations = allRelations,
        .hasHistory = history,
        .isEditingField = editing,
        .isDefaultField = isDefault,
        .isVisibleContent = visible,
        .persistRelation = persist,
        .storeElementToMap = store,
        .setFieldValue = write,
        .toggleField = toggle,
    });
}

} // namespace qor_editors
