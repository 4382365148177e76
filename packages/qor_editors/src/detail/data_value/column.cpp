#include "qor_editors/detail/data_value/column.h"

#include "qor_editors/detail/data_value/list_view.h"
#include "qor_editors/notifier.h"

#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_editors {

namespace {

constexpr int gapRight = 10;
constexpr int cornerRadius = 10;

} // namespace

DataValueColumn::DataValueColumn(EditorElements element, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _box(new QFrame(this))
{
    // Made before it was placed in the view tree, it finds its models once it is placed.
    Scope::onPlaced(this, [this] {
        if (!_model || _styledWith != &currentTheme(this))
            refresh();
    });
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, gapRight, 0);
    _box->setObjectName(u"choicesBox"_s);
    _box->setFixedHeight(boxHeight);
    outer->addWidget(_box);

    auto *inner = new QVBoxLayout(_box);
    // Keeps the tiles inside the rounded border.
    inner->setContentsMargins(
        cornerRadius / 2, cornerRadius / 2, cornerRadius / 2, cornerRadius / 2);
    _list = new DataValueListView(DataValue::empty(), {}, {}, _box);
    inner->addWidget(_list);
    refresh();
}

DataValueColumn::~DataValueColumn() = default;

void DataValueColumn::restyle()
{
    const AppTheme &theme = currentTheme(this);
    if (_styledWith == &theme)
        return;
    _styledWith = &theme;
    _box->setStyleSheet(u"QFrame#choicesBox { border: 1px solid %1; border-radius: %2px; }"_s.arg(
        theme.colorScheme.background.name(QColor::HexArgb), QString::number(cornerRadius)));
}

void DataValueColumn::refresh()
{
    if (!_model)
        _model = Scope::watch<QorEditorModel>(this, &DataValueColumn::refresh);
    restyle();
    if (!_model)
        return;

    const QList<EditFields> fields = _model->getElementFields(_element);
    if (fields.isEmpty()) {
        // Without a first field there is nothing to choose for.
        _list->setOnSelect({});
        _list->setChoices({});
        _list->setSelected(DataValue::empty());
        return;
    }
    const EditFields first = fields.constFirst();
    const QList<DataValue> choices = _model->getFieldChoices(_element, first);
    const TextControllerHandle controller = _model->getFieldTextController(_element, first);
    const QString text = controller ? controller->text() : QString();
    DataValue selected = DataValue::empty();
    for (const DataValue &choice : choices) {
        if (choice.displayValue() == text) {
            selected = choice;
            break;
        }
    }
    _list->setChoices(choices);
    _list->setSelected(selected);
    QPointer<QorEditorModel> model = _model;
    const EditorElements element = _element;
    _list->setOnSelect([model, element, first](const DataValue &choice) {
        if (model)
            model->selectFieldValue(choice, element, first);
    });
}

} // namespace qor_editors
