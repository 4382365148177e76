#include "qor_editors/editor.h"

#include <qor_editors/builder/editor_element.h>
#include <qor_editors/notifier.h>
#include <qor_editors/switcher.h>

#include <view_framework/post_frame.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace qor_editors {

namespace {

// Tab moves the focus as in any widget, without the scroll area's own step after it, which
// brings the new focus into view with 50 px to spare on each side and so moves a field that is
// in view already. The column brings a field into view itself, by no more than it takes.
class FieldColumnScrollArea final : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

} // namespace

QorEditorElement::QorEditorElement(const QList<EditorElements> &elementList,
    EditorElements initialElement, const QString &switchKey, int columnCount,
    const QString &keyPrefix, bool startCollapsed, QWidget *parent)
    : QWidget(parent)
    , _elementList(elementList)
    , _initialElement(initialElement)
    , _switchKey(switchKey)
    , _columnCount(std::max(columnCount, 1))
    , _keyPrefix(keyPrefix)
    , _startCollapsed(startCollapsed)
{
    // A column made before its place in the tree starts once the model can be found.
    Scope::onPlaced(this, [this] {
        if (!_started && parentWidget())
            start();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _scrollArea = new FieldColumnScrollArea(this);
    _scrollArea->setWidgetResizable(true);
    _scrollArea->setFrameShape(QFrame::NoFrame);
    _scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("elementColumn"));
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    // Entries carry their own margins: a hidden element must take no room, spacing included.
    _column->setSpacing(0);
    _column->addStretch(1);
    _scrollArea->setWidget(content);
    layout->addWidget(_scrollArea);

    _scroll = new QVariantAnimation(this);
    _scroll->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _scrollArea->verticalScrollBar()->setValue(value.toInt());
    });

    // Taps reach the innermost widget and are often taken there (a text box, a button); the
    // application-wide filter sees them wherever they land inside an entry.
    qApp->installEventFilter(this);
    start();
}

QorEditorElement::~QorEditorElement()
{
    if (qApp)
        qApp->removeEventFilter(this);
    _scroll->stop();
}

void QorEditorElement::start()
{
    if (_started)
        return;
    _notifier = Scope::find<QorEditorModel>(this);
    if (!_notifier)
        return;
    _started = true;
    _elementCount = int(_elementList.size());
    connect(_notifier->scrollController(), &EditorScrollController::scrollToIndexRequested, this,
        &QorEditorElement::scrollToIndex);

    for (int i = 0; i < _elementCount; ++i) {
        const EditorElements element = _elementList.at(i);
        auto *entry = new QWidget;
        entry->setObjectName(QStringLiteral("elementEntry"));
        auto *entryLayout = new QVBoxLayout(entry);
        entryLayout->setContentsMargins(0, 0, 0, 0);
        _column->insertWidget(i, entry);
        const int columnCount = _columnCount;
        const QString keyPrefix = _keyPrefix;
        const bool startCollapsed = _startCollapsed;
        auto *switcher = new ElementSwitcher(
            [=](QWidget *parent) {
                return editorElementBuilder(
                    columnCount, keyPrefix, element, startCollapsed, parent);
            },
            element, _switchKey, entry);
        entryLayout->addWidget(switcher);
        _entries.append(entry);
        _switchers.append(switcher);
    }

    QPointer<QorEditorModel> model = _notifier;
    const EditorElements initial = _initialElement;
    afterFrame(this, [model, initial] {
        if (model)
            model->focusOnElement(initial);
    });
}

void QorEditorElement::setSwitchKey(const QString &switchKey)
{
    _switchKey = switchKey;
    for (ElementSwitcher *switcher : std::as_const(_switchers))
        switcher->setSwitchKey(switchKey);
}

ElementSwitcher *QorEditorElement::switcherAt(int index) const
{
    return index >= 0 && index < _switchers.size() ? _switchers.at(index) : nullptr;
}

QWidget *QorEditorElement::entryAt(int index) const
{
    return index >= 0 && index < _entries.size() ? _entries.at(index) : nullptr;
}

bool QorEditorElement::isScrolling() const
{
    return _scroll->state() == QAbstractAnimation::Running;
}

void QorEditorElement::scrollToIndex(int index, int durationMs)
{
    QWidget *entry = entryAt(index);
    if (!entry || _tapping)
        return;
    QScrollBar *bar = _scrollArea->verticalScrollBar();
    const int target = std::clamp(entry->y(), bar->minimum(), bar->maximum());
    _scroll->stop();
    if (durationMs <= 0 || target == bar->value()) {
        bar->setValue(target);
        return;
    }
    _scroll->setStartValue(bar->value());
    _scroll->setEndValue(target);
    _scroll->setDuration(durationMs);
    _scroll->start();
}

int QorEditorElement::entryIndexOf(const QObject *object) const
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    if (!widget || !isAncestorOf(widget))
        return -1;
    for (const QWidget *w = widget; w && w != this; w = w->parentWidget()) {
        const qsizetype index = _entries.indexOf(const_cast<QWidget *>(w));
        if (index >= 0)
            return int(index);
    }
    return -1;
}

void QorEditorElement::bringIntoView(QWidget *field)
{
    QWidget *content = _scrollArea->widget();
    if (!content || !content->isAncestorOf(field))
        return;
    QScrollBar *bar = _scrollArea->verticalScrollBar();
    const int viewHeight = _scrollArea->viewport()->height();
    const int top = field->mapTo(content, QPoint(0, 0)).y();
    const int bottom = top + field->height();
    int value = bar->value();
    if (top < value)
        value = top;
    else if (bottom > value + viewHeight)
        value = std::min(top, bottom - viewHeight);
    else
        return;
    _scroll->stop();
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}

bool QorEditorElement::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn) {
        // A field clicked is where the user sees it; one reached by the keyboard may lie out
        // of view and is brought just into it.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason
            && watched->isWidgetType())
            bringIntoView(static_cast<QWidget *>(watched));
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    // A mouse event climbs the parents until one takes it and passes this filter at each step;
    // only the steps inside an entry count, and a tap counts once.
    const int index = entryIndexOf(watched);
    if (index < 0)
        return false;
    if (type == QEvent::MouseButtonPress) {
        _pressedEntry = index;
    } else if (_pressedEntry == index) {
        _pressedEntry = -1;
        // The tapped element becomes the active one where it stands: what was tapped is in
        // view, and a column that scrolls the element to its top under the pointer (by
        // 100 px and more) turns the user's next click into one on something else.
        if (_notifier) {
            const QScopedValueRollback tapping(_tapping, true);
            _notifier->focusOnElement(_elementList.at(index));
        }
    }
    return false;
}

} // namespace qor_editors
