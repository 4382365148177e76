/*
 * Shows one field of an element as a text row: a status marker in front, a remove button or a gap
 * behind, and the earlier value below. Both widgets here read their state from the editor model in
 * refresh, which runs at construction, on model changes, and on joining a parent while no model
 * has been found. The text itself lives in a controller held by a shared handle, which the model
 * supplies, so fields on the same value stay in step. The text element owns the row and also
 * refreshes the earlier value's box.
 */
#include "qor_editors/editor_text_element.h"

#include "element_style_p.h"

#include <qor_editors/notifier.h>

#include <formatters/numeric.h>
#include <qor_elements/detail_body_text.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace qor_editors {

namespace {

constexpr int markerSize = 15;
constexpr int removeIconSize = 20;
constexpr int trailingWidth = 20;
constexpr qreal strikeThickness = 2;

// The marker's icon name by status; empty for the statuses that show none.
QString markerIcon(EditorFieldValueStatuses status)
{
    switch (status) {
    case EditorFieldValueStatuses::addedValue:
        return u"add_box"_s;
    case EditorFieldValueStatuses::changedValue:
        return u"error_outline"_s;
    case EditorFieldValueStatuses::deletedValue:
        return u"delete_outline"_s;
    case EditorFieldValueStatuses::newValue:
    case EditorFieldValueStatuses::persistedValue:
        break;
    }
    return {};
}

// Amounts are typed with either separator; text that reads as no number is shown as typed.
QString currencyText(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The first reading takes a decimal point, so "12.5" gives 12.5. "12,5" fails there and is
    // read by the German rules, which also take "1.234,50" as 1234.5.
    double value = trimmed.toDouble(&ok);
    if (!ok)
        value = QLocale(QLocale::German).toDouble(trimmed, &ok);
    // On failure the untrimmed input comes back, so an empty field stays empty instead of turning
    // into a zero amount.
    return ok ? formatDecimal(value, u"€"_s) : text;
}

} // namespace

EditorInfoElement::EditorInfoElement(EditFields field, EditorElements element, QWidget *parent)
    : QWidget(parent)
    , _field(field)
    , _element(element)
{
    // The height is fixed to the size hint, so the box grows and shrinks only through
    // updateGeometry.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _model = Scope::watch<QorEditorModel>(this, &EditorInfoElement::refresh);
    refresh();
}

EditorInfoElement::~EditorInfoElement() = default;

void EditorInfoElement::refresh()
{
    // The constructor may run before the widget has a place in the view tree; each refresh tries
    // again until a model is found.
    if (!_model)
        _model = Scope::watch<QorEditorModel>(this, &EditorInfoElement::refresh);
    // Without a model the status stays at newValue, which shows nothing.
    EditorFieldValueStatuses status = EditorFieldValueStatuses::newValue;
    QString previous;
    if (_model) {
        status = _model->getFieldValueStatus(_element, _field);
        previous = _model->getPreviousFieldValue(_element, _field);
    }
    const bool shows = status == EditorFieldValueStatuses::addedValue
        || status == EditorFieldValueStatuses::changedValue
        || status == EditorFieldValueStatuses::deletedValue;
    const QString shownText = shows ? previous : QString();
    // An added value shows its earlier text plain, while changed and deleted ones have it struck
    // through and in the smaller style.
    const bool struck = status == EditorFieldValueStatuses::changedValue
        || status == EditorFieldValueStatuses::deletedValue;
    // Visibility is compared as well: on the first run the values can already match while the box
    // is still not hidden. isHidden tells the widget's own state, whether or not its parents are
    // on screen.
    if (status == _status && shownText == _shownText && struck == _struck && isHidden() == !shows)
        return;
    _status = status;
    _shownText = shownText;
    _struck = struck;
    // The text is painted, so assistive tools read it from the name.
    setAccessibleName(shownText);
    // An empty box takes no room under the field.
    setVisible(shows);
    // The size hint depends on the text, the font and the hidden state, so the layout has to ask
    // for it again.
    updateGeometry();
    update();
}

QFont EditorInfoElement::shownFont() const
{
    const AppTheme &theme = currentTheme(this);
    // paintEvent picks its style by the same test; the two must agree, or the text would not fit
    // the height worked out from this font.
    return _struck ? theme.textTheme.bodySmall.font : theme.textTheme.bodyMedium.font;
}

QSize EditorInfoElement::sizeHint() const
{
    if (_shownText.isEmpty() && isHidden())
        return {0, 0};
    const QFontMetrics metrics(shownFont());
    return {metrics.horizontalAdvance(_shownText), metrics.height() + 2};
}

QSize EditorInfoElement::minimumSizeHint() const
{
    // A minimum width of 0 lets the box become narrower than its text, which paintEvent then
    // shortens with an ellipsis.
    return {0, sizeHint().height()};
}

void EditorInfoElement::paintEvent(QPaintEvent *)
{
    if (_shownText.isEmpty())
        return;
    const AppTheme &theme = currentTheme(this);
    const TextStyle &style = _struck ? theme.textTheme.bodySmall : theme.textTheme.bodyMedium;
    QPainter painter(this);
    painter.setFont(style.font);
    const QColor color = style.color.isValid() ? style.color : palette().text().color();
    painter.setPen(color);
    const QFontMetrics metrics(style.font);
    const QString text = metrics.elidedText(_shownText, Qt::ElideRight, width());
    const QRect textRect(0, 0, width(), metrics.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    if (_struck) {
        // Qt's own strike-out follows the font's thin line; the struck value reads as a
        // 2-wide line through the text.
        const qreal y = textRect.center().y() + 0.5;
        painter.setPen(QPen(color, strikeThickness));
        // Measured on the shortened text, so the line ends where the visible text ends.
        painter.drawLine(QPointF(0, y), QPointF(metrics.horizontalAdvance(text), y));
    }
}

bool EditorInfoElement::event(QEvent *event)
{
    // Qt sends this event after the change, and also when a widget is taken out of its parent; the
    // parent test leaves that case out.
    if (event->type() == QEvent::ParentChange && !_model && parentWidget())
        refresh();
    return QWidget::event(event);
}

EditorTextElement::EditorTextElement(EditorElements element, EditFields field, const QString &label,
    bool isCurrency, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _field(field)
    , _label(label)
    , _isCurrency(isCurrency)
    , _layout(new QHBoxLayout(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _body = new DetailBodyText({}, this);
    _layout->addWidget(_body, 1, Qt::AlignTop);
    auto info = std::make_unique<EditorInfoElement>(field, element, this);
    // The plain pointer is taken before ownership moves to the body; refresh uses it later to
    // update the box.
    _info = info.get();
    _body->setViewBelow(std::move(info));
    _model = Scope::watch<QorEditorModel>(this, &EditorTextElement::refresh);
    refresh();
}

EditorTextElement::~EditorTextElement() = default;

void EditorTextElement::setLabel(const QString &label)
{
    if (label == _label)
        return;
    _label = label;
    refresh();
}

QString EditorTextElement::shownText() const
{
    const QString text = _controller ? _controller->text() : QString();
    // Only the shown text is formatted. The controller keeps what was typed.
    return _isCurrency ? currencyText(text) : text;
}

void EditorTextElement::refresh()
{
    if (!_model)
        _model = Scope::watch<QorEditorModel>(this, &EditorTextElement::refresh);
    // The handle is shared with the model. Without a model the element makes a controller of its
    // own, so the code below can count on having one.
    TextControllerHandle controller
        = _model ? _model->getFieldTextController(_element, _field) : makeTextController();
    if (controller != _controller) {
        // The old controller may live on through other handles, and its edits must no longer
        // change this row.
        if (_controller)
            disconnect(_controller.get(), nullptr, this, nullptr);
        _controller = std::move(controller);
        // The read-only text follows edits made elsewhere (another field on the same value).
        connect(_controller.get(), &TextEditingController::textChanged, this, [this] {
            // Starts from the body's present inputs and replaces the text alone, so label, colour
            // and edit state stay as the last refresh set them.
            DetailBodyTextInputs inputs = _body->inputs();
            inputs.valueText = shownText();
            _body->setInputs(inputs);
        });
    }
    // Asked for itemContents rather than for _field, so the text elements of one element enter and
    // leave editing together.
    const bool editing = _model && _model->isEditingField(_element, EditFields::itemContents);
    const bool isDefault = _model && _model->isDefaultField(_element, _field);
    const bool history = _model && _model->hasHistory(_element, _field);
    const EditorFieldValueStatuses status = _model ? _model->getFieldValueStatus(_element, _field)
                                                   : EditorFieldValueStatuses::newValue;

    DetailBodyTextInputs inputs;
    inputs.label = _label;
    inputs.valueText = shownText();
    // The body gets a plain pointer while _controller holds the handle that keeps the object
    // alive, so new inputs must follow whenever the handle changes.
    inputs.controller = _controller.get();
    inputs.color = editorGreen();
    inputs.editable = editing;
    inputs.digitsOnly = false;
    inputs.bold = history;
    _body->setInputs(inputs);
    updateMarker(status);
    // The box watches the model too; this extra call costs little, as it returns early when
    // nothing has changed.
    _info->refresh();
    updateTrailing(editing, isDefault);
}

bool EditorTextElement::event(QEvent *event)
{
    // Built before being placed: the model is found once the element joins the view tree.
    if (event->type() == QEvent::ParentChange && !_model && parentWidget())
        refresh();
    return QWidget::event(event);
}

void EditorTextElement::updateMarker(EditorFieldValueStatuses status)
{
    const QString icon = markerIcon(status);
    // The status alone is not enough: on the first call it may equal the stored one although no
    // marker has been made yet. The marker is kept only if its presence fits the status too.
    if (_markerStatus == status && (_marker != nullptr) == !icon.isEmpty())
        return;
    _markerStatus = status;
    if (icon.isEmpty()) {
        _body->setLeadingIcon(nullptr);
        // The body owns the marker, so this pointer has to be cleared together with it.
        _marker = nullptr;
        return;
    }
    auto marker = std::make_unique<QLabel>();
    marker->setObjectName(u"marker_"_s + icon);
    marker->setFixedSize(markerSize, markerSize);
    marker->setPixmap(materialIcon(icon, editorGreen(), markerSize).pixmap(markerSize));
    _marker = marker.get();
    _body->setLeadingIcon(std::move(marker));
}

// Three cases: an optional field being edited has the remove button, a default field being edited
// has nothing, and a field only being read has the gap. Button and gap are never wanted together,
// and each is made or deleted only when its case changes.
void EditorTextElement::updateTrailing(bool editing, bool isDefault)
{
    const bool wantsRemove = editing && !isDefault;
    const bool wantsGap = !editing;
    if (wantsRemove && !_remove) {
        _remove = new QToolButton(this);
        _remove->setObjectName(u"removeButton"_s);
        _remove->setAutoRaise(true);
        _remove->setCursor(Qt::PointingHandCursor);
        _remove->setIconSize(QSize(removeIconSize, removeIconSize));
        _remove->setIcon(
            materialIcon(u"delete_outline", currentTheme(this).primaryColor, removeIconSize));
        connect(_remove, &QToolButton::clicked, this, [this] {
            if (_model)
                _model->deselectField(_element, _field);
        });
        _layout->addWidget(_remove, 0, Qt::AlignVCenter);
    } else if (!wantsRemove && _remove) {
        delete _remove;
        _remove = nullptr;
    }
    if (wantsGap && !_gap) {
        _gap = new QWidget(this);
        _gap->setObjectName(u"gap"_s);
        _gap->setFixedWidth(trailingWidth);
        _layout->addWidget(_gap);
    } else if (!wantsGap && _gap) {
        delete _gap;
        _gap = nullptr;
    }
}

} // namespace qor_editors
