/*
 * Heads a block of lines with the item's name, its totals and an arrow, and turns the whole strip
 * into one touch target. refresh() reads the lines and sets _rowCoreItemId, the key that a tap
 * uses to toggle the details and a long press to toggle the row's selection. An empty key makes
 * both gestures do nothing. The arrow lies outside the layouts, so placeArrow() has to run again
 * whenever the totals area changes size.
 */
#include "item_header_row_p.h"

#include "item_count_element_p.h"

#include <qor_elements/detail_body_select.h>
#include <qor_entities/core_item.h>
#include <qor_item_contents/detail_model.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/long_press.h>
#include <view_framework/rotating_icon.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace qor_item_contents::content_views {

namespace {

constexpr int kArrowSize = 24;

} // namespace

ItemHeaderRow::ItemHeaderRow(
    Context context, QString parentId, QString prefix, LinesLookup lines, QWidget *parent)
    : QWidget(parent)
    , _context(std::move(context))
    , _parentId(std::move(parentId))
    , _prefix(std::move(prefix))
    , _lines(std::move(lines))
{
    setObjectName(u"itemHeaderRow"_s);
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->setSpacing(10);
    _name = new DetailBodySelect({}, this);
    _countArea = new QWidget(this);
    auto *countLayout = new QHBoxLayout(_countArea);
    // Room for the arrow at the end of the totals.
    countLayout->setContentsMargins(0, 0, kArrowSize + 4, 0);
    _count = new ItemCountElement(_context, _prefix, _lines, _countArea);
    countLayout->addWidget(_count);
    _arrow = new RotatingIcon(_countArea);
    _arrow->setIcon(materialIcon(u"expand_more", currentTheme(parent).colorScheme.secondary));
    _arrow->setIconSize(kArrowSize);
    _arrow->resize(kArrowSize, kArrowSize);
    layout->addWidget(_name, 4, Qt::AlignTop);
    layout->addWidget(_countArea, 2, Qt::AlignTop);
    // The header is one tap area: what it shows takes no input of its own.
    for (QWidget *shown : {static_cast<QWidget *>(_name), _countArea})
        shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    _countArea->installEventFilter(this);
    _longPress = LongPress::attach(this, [this] { longPress(); });
}

ItemHeaderRow::~ItemHeaderRow() = default;

void ItemHeaderRow::refresh()
{
    ItemContentsDetailModel *model = _context->model;
    const QList<ItemContents> lines = model ? _lines(false) : QList<ItemContents>();
    // A core item that only the compared version holds still heads its block, with its name
    // and its earlier count against none; with no line of it now there is nothing to open.
    const QList<ItemContents> named = lines.isEmpty() && model ? _lines(true) : lines;
    if (named.isEmpty()) {
        _rowCoreItemId.clear();
        setVisible(false);
        return;
    }
    setVisible(true);
    const ItemContents &first = named.first();
    _rowCoreItemId = lines.isEmpty() ? QString() : first.item().coreItem().id();
    _arrow->setVisible(!lines.isEmpty());
    const QString name = first.item().getName(u"en"_s);
    DetailBodySelectInputs inputs;
    inputs.caption = _context->translate(_prefix + u".item_name"_s, true);
    inputs.selected = DataValue(first.item().id(), name, first.item().searchString(), true);
    inputs.bold = true;
    inputs.editable = false;
    _name->setInputs(inputs);
    _count->refresh();

    // A non-empty key implies there were current lines, and those are read only with a model, so
    // the pointer is not null here.
    const bool expanded
        = !_rowCoreItemId.isEmpty() && model->hasExpandedDetails(_rowCoreItemId, _parentId);
    // The arrow moves just when the state flips, so repeated refreshes do not restart its
    // animation. A header that is not visible jumps to the end position with a duration of 0.
    if (expanded != _expanded) {
        _expanded = expanded;
        _arrow->animateTo(expanded ? 0.5 : 0.0, isVisible() ? 300 : 0);
    }
    placeArrow();
}

void ItemHeaderRow::tap()
{
    if (_context->model && !_rowCoreItemId.isEmpty())
        _context->model->toggleDetails(_rowCoreItemId, false, _parentId);
}

// Clears the press before toggling, so the veil disappears while the finger is still down and the
// coming release is not taken for a tap.
void ItemHeaderRow::longPress()
{
    _pressed = false;
    update();
    if (_context->model && !_rowCoreItemId.isEmpty())
        _context->model->toggleSelectedRow(_rowCoreItemId, _parentId);
}

void ItemHeaderRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        _pressed = true;
        update();
    }
    // Accepting the press keeps it from being passed on to the parent widget.
    event->accept();
}

void ItemHeaderRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = _pressed;
    _pressed = false;
    update();
    event->accept();
    // A tap needs a left press that began here, no long press in between and a release inside the
    // header; dragging off before letting go cancels it.
    if (event->button() != Qt::LeftButton || !wasPressed || _longPress->fired()
        || !rect().contains(event->position().toPoint()))
        return;
    tap();
}

void ItemHeaderRow::paintEvent(QPaintEvent *)
{
    if (!_pressed)
        return;
    // The press shows as a light veil of the primary colour.
    QPainter painter(this);
    QColor veil = currentTheme(this).colorScheme.primary;
    veil.setAlpha(30);
    painter.fillRect(rect(), veil);
}

void ItemHeaderRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeArrow();
}

// The layout can resize the totals area without the header itself changing size, which
// resizeEvent() would miss. The event is only observed and still reaches the area.
bool ItemHeaderRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _countArea && event->type() == QEvent::Resize)
        placeArrow();
    return QWidget::eventFilter(watched, event);
}

// For a totals area 200 wide, x is 200 - 24 - 2 = 174, so the arrow spans 174 to 198. The layout's
// right margin of 28 ends the totals at 172, leaving a gap of 2. raise() keeps the arrow above its
// siblings.
void ItemHeaderRow::placeArrow()
{
    // 25 from the top and 2 from the end of the totals.
    _arrow->move(_countArea->width() - kArrowSize - 2, 25);
    _arrow->raise();
}

} // namespace qor_item_contents::content_views
