/*
 * Shows an element's fields as captioned select boxes, two to a row, or a single notice when the
 * element has no fields. Each refresh updates the inputs of every box from the model, but lays the
 * rows out again only when the list of fields has changed. A chosen option goes back through the
 * model's changeDataValue, whose notification is what brings the new value round to the views.
 */
#include <qor_editors/select_values.h>

#include "editor_model_watch_p.h"
#include "group_parts_p.h"

#include <qor_editors/notifier.h>
#include <qor_elements/detail_body_select.h>
#include <qor_language/translate_in_view.h>
#include <qor_themes/themed_label.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_editors {

using namespace groups_detail;

namespace {

constexpr int fieldsPerRow = 2;

// Compares position by position, so the same choices in another order count as different. The size
// check comes first because the loop indexes both lists by the length of b.
bool sameChoices(const std::vector<DataValue> &a, const QList<DataValue> &b)
{
    if (qsizetype(a.size()) != b.size())
        return false;
    for (qsizetype i = 0; i < b.size(); ++i) {
        const DataValue &x = a[std::size_t(i)];
        const DataValue &y = b.at(i);
        if (x.identifier() != y.identifier() || x.displayValue() != y.displayValue()
            || x.searchString() != y.searchString() || x.isSelected() != y.isSelected())
            return false;
    }
    return true;
}

} // namespace

SelectValues::SelectValues(EditorElements element, const QString &keyPrefix, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _keyPrefix(keyPrefix)
{
    startGroupView(this);
}

SelectValues::~SelectValues() = default;

DetailBodySelect *SelectValues::fieldBody(EditFields field) const
{
    return findFieldElement(_bodies, field);
}

void SelectValues::build()
{
    auto *body = new QWidget;
    _rows = makeColumn(body);
    _noContent = makeThemedLabel(body);
    _noContent->hide();
    // The header setting is read here, when the card is built, so the model must already be set;
    // refresh does not read it again.
    _card = makeCard(body, !_model->showElementHeader(_element),
        translateInView(this, elementKey(_keyPrefix, _element, u"_details"_s), true));
    layout()->addWidget(_card);
}

void SelectValues::showField(DetailBodySelect *body, EditFields field)
{
    const DataValue current = _model->getFieldDataValue(_element, field);
    // Starts from the box's present inputs because their options are what the new ones are
    // compared with below.
    DetailBodySelectInputs inputs = body->inputs();
    inputs.caption = translateInView(this, fieldKey(_keyPrefix, _element, field), true);
    // Only the shown text is translated; the identifier stays as the model gave it, so it can
    // still be matched against the options.
    inputs.selected = DataValue(current.identifier(),
        translateInView(
            this, elementKey(_keyPrefix, _element, u"_value_"_s + current.displayValue()), true),
        current.searchString(), true);
    // Options built afresh but equal to the shown ones keep the shown ones, so an open list
    // is not reset under the tap that is choosing from it.
    const QList<DataValue> options = _model->getFieldEnumOptions(field);
    if (!sameChoices(inputs.options, options))
        inputs.options.assign(options.begin(), options.end());
    inputs.editable = _model->isEditingField(_element, field);
    inputs.bold = false;
    const QPointer<QorEditorModel> model = _model;
    const EditorElements element = _element;
    inputs.onOptionChosen = [model, element, field](const DataValue &option) {
        if (model)
            model->changeDataValue(option, element, field);
    };
    body->setInputs(inputs);
}

void SelectValues::refresh()
{
    if (!watchEditorModelAndBuild(this, _model, _card, &SelectValues::build))
        return;

    _noContent->setText(translateInView(
        this, u"editor_element."_s + _keyPrefix + u"select_values_no_content"_s, true));

    const QList<EditFields> fields = _model->getElementFields(_element);
    QList<QWidget *> items
        = keepFieldElements(_bodies, fields, [](EditFields) { return new DetailBodySelect; });
    // Runs before the early return below, since values and editing state can change while the
    // fields stay the same. The cast holds because the factory above makes nothing but
    // DetailBodySelect.
    for (qsizetype i = 0; i < fields.size(); ++i)
        showField(static_cast<DetailBodySelect *>(items.at(i)), fields.at(i));

    if (_laidOut && fields == _fields)
        return;
    _fields = fields;
    _laidOut = true;
    if (items.isEmpty())
        items.append(_noContent);
    else
        _noContent->hide();
    // The notice gets a single column, so it is not squeezed into half a row.
    layOutRows(_rows, items, items.first() == _noContent ? 1 : fieldsPerRow, true, bareBodyGap);
}

} // namespace qor_editors
