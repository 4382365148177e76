#include "qor_elements/detail_body_select.h"

#include <qor_elements/custom_expansion_controller.h>
#include <qor_elements/custom_expansion_field.h>
#include <qor_elements/detail_options_model.h>
#include <qor_themes/active_theme.h>
#include <qor_themes/themed_label.h>
#include <view_framework/animation.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int optionRowHeight = 50;
constexpr int maxBodyHeight = 400;
constexpr int valueMaxLines = 5;
constexpr int rowInset = 16;

/// Paints an option row: the display value in the title style, in the primary colour when it
/// is the selected option. One delegate serves every row, so the list stays cheap at any size.
class OptionDelegate final : public QStyledItemDelegate
{
public:
    explicit OptionDelegate(QWidget *view)
        : QStyledItemDelegate(view)
        , _view(view)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const AppTheme &theme = currentTheme(_view);
        const TextStyle &style = theme.textTheme.titleMedium;
        const bool selected = index.data(DetailOptionsModel::IsSelectedRole).toBool();
        painter->save();
        if (option.state.testFlag(QStyle::State_MouseOver))
            painter->fillRect(option.rect, theme.highlightColor);
        painter->setFont(style.font);
        painter->setPen(selected ? theme.primaryColor : style.color);
        const QRect area = option.rect.adjusted(rowInset, 0, -rowInset, 0);
        const QString text = QFontMetrics(style.font).elidedText(
            index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width());
        painter->drawText(area, int(Qt::AlignLeft | Qt::AlignVCenter), text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), optionRowHeight};
    }

private:
    QWidget *_view;
};

} // namespace

int DetailBodySelect::bodyHeightFor(qsizetype optionCount)
{
    return int(std::min<qsizetype>(optionCount * optionRowHeight, maxBodyHeight));
}

DetailBodySelect::DetailBodySelect(const DetailBodySelectInputs &inputs, QWidget *parent)
    : QWidget(parent)
    , _inputs(inputs)
    , _controller(std::make_unique<CustomExpansionController>(false))
{
    // The theme is found through the parents, so the view learns it only once it is placed.
    Scope::onPlaced(this, [this] {
        Scope::watch<ActiveTheme>(this, &DetailBodySelect::refresh);
        refresh();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    _model = new DetailOptionsModel(this);
    _list = new QListView;
    _list->setModel(_model);
    _list->setItemDelegate(new OptionDelegate(_list));
    _list->setUniformItemSizes(true);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setMouseTracking(true);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(_list, &QListView::clicked, this,
        [this](const QModelIndex &index) { onSelectOption(_model->option(index.row())); });

    _value = new ElidingLabel;
    _value->setMaxLines(valueMaxLines);
    if (!inputs.caption.isEmpty()) {
        _caption = new ElidingLabel;
    }
    _field = new CustomExpansionField(_controller.get(), _caption, _value, nullptr, _list,
        expandDurationMs, bodyHeightFor(qsizetype(inputs.options.size())), inputs.editable,
        inputs.editable, true, this);
    layout->addWidget(_field);
    refresh();
}

DetailBodySelect::~DetailBodySelect()
{
    // The field only borrows the controller; this body made it and ends it. The field goes
    // first (it is a child), so nothing reaches the controller once it is disposed.
    delete _field;
    _field = nullptr;
    _controller->dispose();
}

void DetailBodySelect::setInputs(const DetailBodySelectInputs &inputs)
{
    _inputs = inputs;
    refresh();
}

void DetailBodySelect::refresh()
{
    const AppTheme &theme = currentTheme(this);
    if (_inputs.caption.isEmpty()) {
        if (_caption)
            _field->setTitle(nullptr);
    } else {
        if (!_caption) {
            _caption = new ElidingLabel;
            _field->setTitle(_caption);
        }
        _caption->setText(_inputs.caption);
        styleLabel(_caption, theme.textTheme.titleSmall);
    }

    const TextStyle &display = theme.textTheme.displayMedium;
    // "Bolder" is one weight step up from the style's own, whatever that is.
    const TextStyle valueStyle = _inputs.bold
        ? display.withWeight(QFont::Weight(std::min(int(display.font.weight()) + 300, 900)))
        : display;
    styleLabel(_value, valueStyle);
    _value->setText(_inputs.selected.displayValue());

    _model->setOptions(_inputs.options);
    _model->setSelectedIdentifier(_inputs.selected.identifier());
    _field->setBodyHeight(bodyHeightFor(qsizetype(_inputs.options.size())));
    _field->setFieldEnabled(_inputs.editable);
    _field->setShowArrow(_inputs.editable);
    _field->setShowDivider(true);
}

void DetailBodySelect::onSelectOption(const DataValue &option)
{
    if (!_inputs.onOptionChosen)
        return;
    _controller->collapseField();
    // A copy: the callback may hand this body new inputs, which replaces the stored one.
    const auto onOptionChosen = _inputs.onOptionChosen;
    onOptionChosen(option);
}
