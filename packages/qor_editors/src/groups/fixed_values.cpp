/*
 * Shows an element's values as labelled text bodies, three to a row, or a message when there are
 * none. The bodies are a pool matched to the values by position: each refresh that finds the model
 * grows or shrinks it to the number of values, then refills each body. Rows are laid out again
 * only when that number changes.
 */
#include <qor_editors/fixed_values.h>

#include "editor_model_watch_p.h"
#include "group_parts_p.h"

#include <qor_editors/notifier.h>
#include <qor_elements/detail_body_text.h>
#include <qor_language/translate_in_view.h>
#include <qor_themes/themed_label.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_editors {

using namespace groups_detail;

namespace {
constexpr int valuesPerRow = 3;
}

FixedValues::FixedValues(EditorElements element, const QString &keyPrefix, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _keyPrefix(keyPrefix)
{
    startGroupView(this);
}

FixedValues::~FixedValues() = default;

void FixedValues::build()
{
    _body = new QWidget;
    _rows = makeColumn(_body);
    _noContent = makeThemedLabel(_body);
    _noContent->hide();
    _card = makeCard(
        _body, false, translateInView(this, elementKey(_keyPrefix, _element, u"_details"_s), true));
    layout()->addWidget(_card);
}

void FixedValues::refresh()
{
    if (!watchEditorModelAndBuild(this, _model, _card, &FixedValues::build))
        return;

    _noContent->setText(
        translateInView(this, u"editor_element."_s + _keyPrefix + u"values_no_content"_s, true));
    styleLabel(_noContent, currentTheme(this).textTheme.titleMedium);

    const QList<DataValue> values = _model->getFieldValues(_element);
    // Surplus bodies go from the end: with five bodies and three values the last two are dropped,
    // and the first three keep their places.
    while (_bodies.size() > values.size())
        _bodies.takeLast()->deleteLater();
    while (_bodies.size() < values.size()) {
        auto *body = new DetailBodyText;
        body->setParent(_body);
        _bodies.append(body);
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
        const DataValue &value = values.at(i);
        DetailBodyTextInputs inputs;
        // The key ends in an underscore and the value's identifier, so each value has a translated
        // label of its own.
        inputs.label = translateInView(
            this, elementKey(_keyPrefix, _element, u'_' + value.identifier()), true);
        inputs.valueText = value.displayValue();
        _bodies.at(i)->setInputs(inputs);
    }

    // Other values in the same number need no new layout, since the loop above has already
    // refilled the bodies in place.
    if (_laidOutCount == values.size())
        return;
    _laidOutCount = values.size();
    QList<QWidget *> items(_bodies.begin(), _bodies.end());
    if (items.isEmpty())
        items.append(_noContent);
    else
        _noContent->hide();
    // Without spacers a short last row is shared by what it holds: of four values, the fourth
    // takes the full width. The gap keeps neighbouring bodies apart.
    layOutRows(_rows, items, items.first() == _noContent ? 1 : valuesPerRow, false, bareBodyGap);
}

} // namespace qor_editors
