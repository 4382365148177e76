#include <qor_editors/shipment_summary.h>

#include "shipment_summary_p.h"
#include "summary_support_p.h"

#include <qor_editors/editor_card.h>
#include <qor_editors/notifier.h>
#include <qor_themes/app_theme.h>
#include <view_framework/animation.h>
#include <view_framework/eliding_label.h>
#include <view_framework/flow_layout.h>
#include <view_framework/scope.h>

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace qor_editors {

namespace summary_detail {

namespace {

ElidingLabel *styledLabel(const QString &text, const TextStyle &style, QWidget *parent)
{
    auto *label = new ElidingLabel(text, parent);
    label->setMaxLines(1);
    label->setFont(style.font);
    label->setColor(style.color);
    label->setLineHeight(style.height);
    return label;
}

QHBoxLayout *bareRow(QWidget *owner)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

SummaryTitle::SummaryTitle(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    bareRow(this)->addWidget(
        _label = styledLabel(text, currentTheme(parent).textTheme.titleMedium, this));
    // Shares of the row follow the weights alone, not the texts' lengths.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void SummaryTitle::setText(const QString &text)
{
    _label->setText(text);
}

QString SummaryTitle::text() const
{
    return _label->text();
}

SummaryItem::SummaryItem(const QString &text, int flex, QWidget *parent)
    : QWidget(parent)
    , _flex(flex)
{
    bareRow(this)->addWidget(
        _label = styledLabel(text, currentTheme(parent).textTheme.bodyMedium, this));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void SummaryItem::setText(const QString &text)
{
    _label->setText(text);
}

QString SummaryItem::text() const
{
    return _label->text();
}

SummaryChip::SummaryChip(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = bareRow(this);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->addWidget(_label = styledLabel(text, currentTheme(parent).textTheme.bodyMedium, this));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString SummaryChip::text() const
{
    return _label->text();
}

void SummaryChip::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = currentTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.colorScheme.outline, 1));
    painter.setBrush(theme.colorScheme.surface);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, 8, 8);
}

SummaryContentBuilder::SummaryContentBuilder(EditorElements element, QWidget *parent)
    : QWidget(parent)
    , _element(element)
{
    _layout = bareRow(this);
    // An elided address would otherwise run straight into the next item's text.
    _layout->setSpacing(itemGap);
}

void SummaryContentBuilder::setRow(const SummaryRow &row)
{
    if (_built && row == _row)
        return;
    const bool sameShape = _built && row.kind == _row.kind && row.items.size() == _row.items.size()
        && row.chips.isEmpty() && _row.chips.isEmpty();
    _row = row;
    if (!sameShape) {
        rebuild();
        return;
    }
    // Same shape: only texts changed.
    if (_layout->count() > 0) {
        if (auto *title = qobject_cast<SummaryTitle *>(_layout->itemAt(0)->widget()))
            title->setText(_row.title);
    }
    for (qsizetype i = 0; i < _row.items.size(); ++i) {
        if (auto *item = qobject_cast<SummaryItem *>(_layout->itemAt(int(i) + 1)->widget()))
            item->setText(_row.items[i].text);
    }
}

void SummaryContentBuilder::rebuild()
{
    _built = true;
    while (QLayoutItem *item = _layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (_row.kind == SummaryRow::Kind::empty)
        return;
    _layout->addWidget(new SummaryTitle(_row.title, this), SummaryRow::titleFlex);
    if (_row.kind == SummaryRow::Kind::chips) {
        auto *chips = new QWidget(this);
        auto *flow = new FlowLayout(chips, 2, 2);
        flow->setContentsMargins(0, 0, 0, 0);
        chips->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        for (const QString &text : _row.chips)
            flow->addWidget(new SummaryChip(text, chips));
        _layout->addWidget(chips, SummaryRow::chipsFlex);
    }
    for (const SummaryRow::Item &item : _row.items)
        _layout->addWidget(new SummaryItem(item.text, item.flex, this), item.flex);
}

SummaryEntry::SummaryEntry(EditorElements element, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , _onTap(std::move(onTap))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6 + gapBelow);
    layout->addWidget(_content = new SummaryContentBuilder(element, this));
    _fade = new QVariantAnimation(this);
    _fade->setDuration(expandDurationMs);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _shown = value.value<QColor>();
        update();
    });
}

void SummaryEntry::setColor(const QColor &color)
{
    if (color == _target)
        return;
    _target = color;
    _fade->stop();
    if (!_shown.isValid() || !isVisible()) {
        _shown = color;
        update();
        return;
    }
    _fade->setStartValue(_shown);
    _fade->setEndValue(color);
    _fade->start();
}

void SummaryEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect().adjusted(0, 0, 0, -gapBelow), _shown);
}

void SummaryEntry::mousePressEvent(QMouseEvent *event)
{
    _pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void SummaryEntry::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped = _pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    _pressed = false;
    event->accept();
    if (tapped && _onTap)
        _onTap();
}

SummaryList::SummaryList(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card shows through; extra height goes to expanding neighbours first.
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize SummaryList::sizeHint() const
{
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    return {content.width(), content.height()};
}

bool SummaryList::eventFilter(QObject *watched, QEvent *event)
{
    // The entries sit below the viewport, outside any layout of ours: when their texts arrive
    // or change, the hint above must be asked again, or the list keeps the height of its first
    // empty rows and scrolls with room to spare.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace summary_detail

using namespace summary_detail;

ShipmentSummary::ShipmentSummary(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    refresh();
}

ShipmentSummary::~ShipmentSummary() = default;

bool ShipmentSummary::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (!_model && mayHaveReachedScope(event))
        refresh();
    return handled;
}

void ShipmentSummary::build()
{
    _elements = _model->mainBlocks();
    auto *list = new SummaryList;
    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    for (EditorElements element : _elements) {
        auto *entry = new SummaryEntry(
            element, [this, element] { focus(element); }, column);
        _entries.append(entry);
        columnLayout->addWidget(entry);
    }
    columnLayout->addStretch();
    list->setWidget(column);
    // Set after setWidget, which turns it on.
    column->setAutoFillBackground(false);
    _card = new EditorCard({list}, nullptr, true, QString(), this);
    layout()->addWidget(_card);
}

void ShipmentSummary::refresh()
{
    if (!_model)
        _model = Scope::watch<QorEditorModel>(this, &ShipmentSummary::refresh);
    if (!_model)
        return;
    if (!_card)
        build();

    const ColorScheme &scheme = currentTheme(this).colorScheme;
    const QColor highlight = currentTheme(this).highlightColor;
    const QColor idle = scheme.surfaceTint.isValid() ? scheme.surfaceTint : scheme.primary;
    const EditorElements active = _model->activeElement();
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        _entries[i]->content()->setRow(buildSummaryRow(*_model, _elements[i]));
        _entries[i]->setColor(_elements[i] == active ? highlight : idle);
    }
}

void ShipmentSummary::focus(EditorElements element)
{
    if (!_model)
        return;
    _model->focusOnElement(element);
    // Focusing does not notify; the highlight follows the model's answer here.
    refresh();
}

QWidget *ShipmentSummary::entry(qsizetype index) const
{
    return _entries.value(index);
}

QColor ShipmentSummary::entryColor(qsizetype index) const
{
    const SummaryEntry *found = _entries.value(index);
    return found ? found->targetColor() : QColor();
}

} // namespace qor_editors
