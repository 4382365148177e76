#include "qor_inputs/searchable_dropdown.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int fieldHeight = 40;
constexpr int horizontalPadding = 12;
constexpr int arrowSize = 24;
constexpr int popupMaxHeight = 320;

/// Filters on a row's search text where it has one, else on its display text.
class SearchFilterProxy final : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setSearch(const QString &text)
    {
        _search = text;
        invalidateRowsFilter();
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        if (_search.isEmpty())
            return true;
        const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
        QVariant text = index.data(SearchableDropdown::searchTextRole);
        if (!text.isValid())
            text = index.data(Qt::DisplayRole);
        return text.toString().contains(_search, Qt::CaseInsensitive);
    }

private:
    QString _search;
};

struct PopupParts
{
    QLineEdit *searchEdit = nullptr;
    QListView *listView = nullptr;
};

PopupParts makePopupParts(QFrame *popup, const QString &searchHint)
{
    popup->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    PopupParts parts;
    parts.searchEdit = new QLineEdit(popup);
    parts.searchEdit->setPlaceholderText(searchHint);
    parts.searchEdit->setClearButtonEnabled(true);
    layout->addWidget(parts.searchEdit);
    parts.listView = new QListView(popup);
    // Every row is one line of text: uniform sizes let a 10,000-row list lay out at once.
    parts.listView->setUniformItemSizes(true);
    parts.listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    parts.listView->setFrameShape(QFrame::NoFrame);
    parts.listView->setStyleSheet(u"QListView::item { padding: 6px 8px; }"_s);
    layout->addWidget(parts.listView);
    return parts;
}

// The first popup of the process costs two or three times a later one: the style looks up the
// clear button's icon, the list's style sheet is parsed, and the first paint loads the rows'
// fonts and fills the glyph caches. One popup over the first dropdown's own model, built and
// painted off screen a turn after that dropdown is made (so after the frame that shows it),
// pays that before anyone opens a list.
void warmUpPopup(QAbstractItemModel *model, QAbstractItemDelegate *delegate)
{
    QFrame popup(nullptr, Qt::Popup);
    const PopupParts parts = makePopupParts(&popup, u"Search"_s);
    QStringListModel sample({u"Aa Bb Cc 0123456789"_s});
    parts.listView->setModel(model ? model : &sample);
    if (delegate)
        parts.listView->setItemDelegate(delegate);
    popup.resize(240, 160);
    QPixmap canvas(popup.size());
    popup.render(&canvas);
}

} // namespace

SearchableDropdown::SearchableDropdown(QWidget *parent)
    : QWidget(parent)
    , _searchHint(u"Search"_s)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    static bool warmUpScheduled = false;
    if (!warmUpScheduled) {
        warmUpScheduled = true;
        const QPointer<SearchableDropdown> first = this;
        QTimer::singleShot(0, qApp, [first] {
            QTimer::singleShot(0, qApp, [first] {
                warmUpPopup(first ? first->_model.data() : nullptr,
                    first ? first->_itemDelegate.data() : nullptr);
            });
        });
    }
}

SearchableDropdown::~SearchableDropdown() = default;

void SearchableDropdown::setModel(QAbstractItemModel *model)
{
    _model = model;
    if (_proxy)
        _proxy->setSourceModel(model);
}

void SearchableDropdown::setCurrentText(const QString &text)
{
    if (_currentText == text)
        return;
    _currentText = text;
    update();
}

void SearchableDropdown::setHint(const QString &hint)
{
    if (_hint == hint)
        return;
    _hint = hint;
    update();
}

void SearchableDropdown::setSearchHint(const QString &hint)
{
    _searchHint = hint;
    if (_searchEdit)
        _searchEdit->setPlaceholderText(hint);
}

void SearchableDropdown::setItemDelegate(QAbstractItemDelegate *delegate)
{
    _itemDelegate = delegate;
    if (_listView && delegate)
        _listView->setItemDelegate(delegate);
}

void SearchableDropdown::setEditable(bool editable)
{
    if (_editable == editable)
        return;
    _editable = editable;
    if (!editable)
        hidePopup();
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

void SearchableDropdown::ensurePopup()
{
    if (_popup)
        return;
    _popup = new QFrame(this, Qt::Popup);
    const PopupParts parts = makePopupParts(_popup, _searchHint);
    _searchEdit = parts.searchEdit;
    _searchEdit->installEventFilter(this);
    _listView = parts.listView;

    auto *proxy = new SearchFilterProxy(this);
    proxy->setSourceModel(_model);
    _proxy = proxy;
    _listView->setModel(_proxy);
    if (_itemDelegate)
        _listView->setItemDelegate(_itemDelegate);

    connect(_searchEdit, &QLineEdit::textChanged, _popup, [this, proxy](const QString &text) {
        proxy->setSearch(text);
        if (_proxy->rowCount() > 0)
            _listView->setCurrentIndex(_proxy->index(0, 0));
        fitPopup();
    });
    connect(_listView, &QListView::activated, this, &SearchableDropdown::choose);
    connect(_listView, &QListView::clicked, this, &SearchableDropdown::choose);
}

void SearchableDropdown::showPopup()
{
    if (!_editable || !_model)
        return;
    ensurePopup();
    _searchEdit->clear();
    fitPopup();
    _popup->show();
    _searchEdit->setFocus(Qt::PopupFocusReason);
}

void SearchableDropdown::fitPopup()
{
    // As tall as the rows shown up to a limit, never below one row (a blank one when nothing
    // matches), below the field or, where the window has more room above, above it; never past
    // the window's edge nor the screen's, so the list never runs out of sight. The list gets a
    // fixed height: left to the layout it would not go below a scroll area's minimum, taller
    // than one or two rows.
    const int rows = _proxy->rowCount();
    if (rows > 0)
        _rowHeight = _listView->sizeHintForRow(0);
    const int rowHeight = _rowHeight > 0 ? _rowHeight : _listView->fontMetrics().height() + 12;
    const QMargins margins = _popup->layout()->contentsMargins();
    const int chrome = margins.top() + margins.bottom() + _searchEdit->sizeHint().height()
        + _popup->layout()->spacing() + 2 * _popup->frameWidth();
    const int wanted = std::min(std::max(rows, 1) * rowHeight + 2 * _listView->frameWidth(),
        std::max(popupMaxHeight - chrome, rowHeight));

    const QPoint fieldTop = mapToGlobal(QPoint(0, 0));
    const int fieldBottom = fieldTop.y() + this->height();
    // A field that is a window of its own has only the screen around it.
    QRect bounds = isWindow() ? QRect() : window()->geometry();
    if (const QScreen *screen = this->screen())
        bounds = bounds.isNull() ? screen->availableGeometry()
                                 : bounds.intersected(screen->availableGeometry());
    const int roomBelow = bounds.bottom() + 1 - fieldBottom - chrome;
    const int roomAbove = fieldTop.y() - bounds.top() - chrome;
    const bool below = wanted <= roomBelow || roomBelow >= roomAbove;
    const int listHeight = std::max(std::min(wanted, below ? roomBelow : roomAbove), rowHeight);
    _listView->setFixedHeight(listHeight);
    // The popup's minimum size still holds the old list's height until its layout runs, and
    // setGeometry() would keep the popup that tall.
    _popup->layout()->activate();
    const int height = chrome + listHeight;
    const int width = std::max(this->width(), 240);
    QRect geometry(QPoint(fieldTop.x(), fieldBottom), QSize(width, height));
    if (!below)
        geometry.moveBottom(fieldTop.y() - 1);
    _popup->setGeometry(geometry);
}

void SearchableDropdown::hidePopup()
{
    if (_popup)
        _popup->hide();
}

bool SearchableDropdown::isPopupVisible() const
{
    return _popup && _popup->isVisible();
}

void SearchableDropdown::choose(const QModelIndex &proxyIndex)
{
    if (!proxyIndex.isValid())
        return;
    const int sourceRow = _proxy->mapToSource(proxyIndex).row();
    hidePopup();
    Q_EMIT activated(sourceRow);
}

bool SearchableDropdown::eventFilter(QObject *watched, QEvent *event)
{
    // The search line keeps the focus; arrows and Return drive the list below it.
    if (watched == _searchEdit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QApplication::sendEvent(_listView, event);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            QModelIndex index = _listView->currentIndex();
            if (!index.isValid() && _proxy->rowCount() > 0)
                index = _proxy->index(0, 0);
            choose(index);
            return true;
        }
        case Qt::Key_Escape:
            hidePopup();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QSize SearchableDropdown::sizeHint() const
{
    return {200, fieldHeight};
}

QSize SearchableDropdown::minimumSizeHint() const
{
    return {horizontalPadding * 2 + arrowSize + 40, fieldHeight};
}

void SearchableDropdown::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = currentTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor border = !_editable ? theme.disabledColor
        : hasFocus()                 ? theme.colorScheme.primary
                                     : theme.colorScheme.outline;
    painter.setPen(QPen(border, 1));
    painter.setBrush(_editable ? theme.colorScheme.surface : theme.colorScheme.surfaceVariant);
    painter.drawRoundedRect(frame, 4, 4);

    const TextStyle &style = theme.textTheme.bodyMedium;
    const bool showHint = _currentText.isEmpty();
    QColor textColor = showHint || !_editable ? theme.disabledColor : style.color;
    if (!textColor.isValid())
        textColor = palette().color(QPalette::Text);
    const QRect textRect
        = rect().adjusted(horizontalPadding, 0, -(horizontalPadding + arrowSize), 0);
    painter.setFont(style.font);
    painter.setPen(textColor);
    const QString text = showHint ? _hint : _currentText;
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
        painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));

    const QRect arrowRect(
        width() - horizontalPadding - arrowSize, (height() - arrowSize) / 2, arrowSize, arrowSize);
    painter.setFont(materialIconFont(arrowSize));
    painter.setPen(_editable ? theme.colorScheme.onSurfaceVariant : theme.disabledColor);
    painter.drawText(arrowRect, Qt::AlignCenter, materialGlyph(u"expand_more"));
}

void SearchableDropdown::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && _editable) {
        showPopup();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void SearchableDropdown::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_F4:
        if (_editable) {
            showPopup();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}
