#include "qor_inputs/qor_textfield.h"

#include "qor_inputs/text_editing_controller.h"

#include <qor_themes/active_theme.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Qt draws line-edit text this far in from the contents rectangle; the hint lines up with it.
constexpr int lineEditTextInset = 2;

/// Refuses an edit after which the text breaks any of the formatters.
class FormattersValidator final : public QValidator
{
public:
    explicit FormattersValidator(const std::vector<TextInputFormatter> &formatters)
    {
        for (const TextInputFormatter &formatter : formatters)
            _patterns.emplace_back(
                QRegularExpression::anchoredPattern(formatter.allowed.pattern()),
                formatter.allowed.patternOptions());
    }

    State validate(QString &input, int &) const override
    {
        for (const QRegularExpression &pattern : _patterns) {
            if (!pattern.match(input).hasMatch())
                return Invalid;
        }
        return Acceptable;
    }

private:
    std::vector<QRegularExpression> _patterns;
};

QString cssColor(const QColor &color)
{
    return u"rgba(%1, %2, %3, %4)"_s.arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace

/// A line edit whose hint is drawn in a text style of its own: QLineEdit draws its placeholder
/// in the box's font, so the hint is kept here instead and painted while the box is empty.
class HintedLineEdit final : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

    [[nodiscard]] const QString &hint() const { return _hint; }
    void setHint(const QString &hint)
    {
        if (hint == _hint)
            return;
        _hint = hint;
        setAccessibleDescription(hint);
        update();
    }
    void setHintStyle(const TextStyle &style)
    {
        _hintStyle = style;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        if (!text().isEmpty() || _hint.isEmpty())
            return;
        QStyleOptionFrame option;
        initStyleOption(&option);
        QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        area = area.marginsRemoved(textMargins());
        area.adjust(lineEditTextInset, 0, -lineEditTextInset, 0);
        QPainter painter(this);
        painter.setFont(_hintStyle.font);
        painter.setPen(_hintStyle.color);
        const QString shown
            = QFontMetrics(_hintStyle.font).elidedText(_hint, Qt::ElideRight, area.width());
        painter.drawText(area, int(Qt::AlignLeft | Qt::AlignVCenter), shown);
    }

private:
    QString _hint;
    TextStyle _hintStyle;
};

TextInputFormatter TextInputFormatter::digitsOnly()
{
    return {QRegularExpression(u"[0-9]*"_s)};
}

TextFieldWidget::TextFieldWidget(const TextFieldInputs &inputs, QWidget *parent)
    : QWidget(parent)
{
    // The theme is found through the parents, so it is known only once the field is placed.
    Scope::onPlaced(this, [this] {
        Scope::watch<ActiveTheme>(this, &TextFieldWidget::applyTheme);
        applyTheme();
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    _labelRow = new QWidget(this);
    _labelLayout = new QHBoxLayout(_labelRow);
    _labelLayout->setContentsMargins(0, 0, 0, 0);
    _labelLayout->setSpacing(6);
    _label = new QLabel(_labelRow);
    _label->setWordWrap(true);
    _label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _labelLayout->addWidget(_label, 1);
    column->addWidget(_labelRow);

    _value = new QLabel(this);
    _value->setWordWrap(true);
    _value->setTextFormat(Qt::PlainText);
    column->addWidget(_value);
    _underline = new QFrame(this);
    _underline->setFixedHeight(1);
    _underline->setAutoFillBackground(true);
    column->addWidget(_underline);

    _box = new HintedLineEdit(this);
    _boxLayout = new QHBoxLayout(_box);
    _boxLayout->setContentsMargins(0, 0, 0, 0);
    _boxLayout->addStretch(1);
    column->addWidget(_box);

    // Every edit, typed or set, goes straight to the controller; setText() of an equal text is
    // a no-op there, so the echo from the controller ends the round trip.
    connect(_box, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (_controller)
            _controller->setText(text);
    });
    connect(_box, &QLineEdit::returnPressed, this, [this] {
        if (_inputs.onSubmitted)
            _inputs.onSubmitted(_box->text());
    });

    setInputs(inputs);
}

TextFieldWidget::~TextFieldWidget() = default;

QLineEdit *TextFieldWidget::lineEdit() const
{
    return _box;
}

QString TextFieldWidget::hintText() const
{
    return _box->hint();
}

void TextFieldWidget::setInputs(const TextFieldInputs &inputs)
{
    // Compared as an address only: a controller that has gone since the last call is never
    // touched again, even when the caller hands the same stale inputs back.
    const bool newController = !_bound || inputs.controller != _inputs.controller;
    _inputs = inputs;
    if (newController)
        bindController(_inputs.controller);
    _bound = true;
    refresh();
}

void TextFieldWidget::refresh()
{
    _labelRow->setVisible(!_inputs.label.isEmpty());
    _label->setText(_inputs.label);

    const bool editable = _inputs.editable;
    _value->setVisible(!editable);
    _underline->setVisible(!editable);
    _box->setVisible(editable);
    if (_trailing)
        _trailing->setVisible(editable);

    _value->setText(_inputs.valueText);
    _box->setHint(_inputs.valueText);
    _box->setEchoMode(_inputs.obscure ? QLineEdit::Password : QLineEdit::Normal);
    _box->setInputMethodHints(_inputs.keyboardType);
    applyFormatters();
    applyTheme();
}

void TextFieldWidget::setLeading(std::unique_ptr<QWidget> leading)
{
    if (_leading && _leading != leading.get())
        delete _leading.data();
    _leading = leading.release();
    if (_leading) {
        _leading->setParent(_labelRow);
        _labelLayout->insertWidget(0, _leading);
        _leading->show();
    }
}

void TextFieldWidget::setTrailing(std::unique_ptr<QWidget> trailing)
{
    if (_trailing && _trailing != trailing.get())
        delete _trailing.data();
    _trailing = trailing.release();
    if (_trailing) {
        _trailing->setParent(_box);
        _boxLayout->addWidget(_trailing);
        _trailing->setVisible(_inputs.editable);
    }
    placeTrailing();
}

void TextFieldWidget::placeTrailing()
{
    // The trailing view sits inside the box, over its right end: keep the text clear of it.
    const int reserved = _trailing ? _trailing->sizeHint().width() : 0;
    _box->setTextMargins(0, 0, reserved, 0);
}

void TextFieldWidget::bindController(TextEditingController *controller)
{
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (!_controller)
        return;
    connect(_controller, &TextEditingController::textChanged, this, [this](const QString &text) {
        // Only a text from elsewhere is written back: rewriting the box's own edit would move
        // the cursor to the end on every keystroke.
        if (_box->text() != text)
            _box->setText(text);
    });
    if (_box->text() != _controller->text())
        _box->setText(_controller->text());
}

void TextFieldWidget::applyFormatters()
{
    QStringList patterns;
    for (const TextInputFormatter &formatter : _inputs.inputFormatters)
        patterns << formatter.allowed.pattern();
    if (patterns == _validatorPatterns && (_validator != nullptr) == !patterns.isEmpty())
        return;
    _validatorPatterns = patterns;
    // The box must drop the old validator before it is deleted.
    std::unique_ptr<QValidator> next;
    if (!patterns.isEmpty())
        next = std::make_unique<FormattersValidator>(_inputs.inputFormatters);
    _box->setValidator(next.get());
    _validator = std::move(next);
}

void TextFieldWidget::applyTheme()
{
    const AppTheme &theme = currentTheme(this);
    const TextTheme &text = theme.textTheme;

    _label->setFont(text.titleSmall.font);
    QPalette labelPalette = _label->palette();
    labelPalette.setColor(QPalette::WindowText, text.titleSmall.color);
    _label->setPalette(labelPalette);

    const TextStyle valueStyle
        = _inputs.bold ? text.bodyLarge.withWeight(QFont::Bold) : text.bodyLarge;
    _value->setFont(valueStyle.font);
    QPalette valuePalette = _value->palette();
    valuePalette.setColor(QPalette::WindowText, valueStyle.color);
    _value->setPalette(valuePalette);

    QPalette linePalette = _underline->palette();
    linePalette.setColor(
        QPalette::Window, _inputs.color.value_or(theme.colorScheme.outlineVariant));
    _underline->setPalette(linePalette);

    _box->setFont(text.bodyLarge.font);
    // A hint in the typed text's colour reads as text already entered.
    _box->setHintStyle(
        theme.hintColor.isValid() ? text.bodyMedium.withColor(theme.hintColor) : text.bodyMedium);
    const QColor idle = _inputs.color.value_or(theme.disabledColor);
    const int padding = _inputs.dense ? 4 : 8;
    // The focused line is one pixel thicker; the padding gives that pixel back so the text
    // does not jump when the focus comes.
    const QString sheet = u"QLineEdit { border: none; border-bottom: 1px solid %1;"
                        " background: transparent; color: %3; padding: %4px 0px %4px 0px; }"
                        " QLineEdit:focus { border-bottom: 2px solid %2;"
                        " padding-bottom: %5px; }"_s.arg(cssColor(idle), cssColor(theme.primaryColor),
                            cssColor(text.bodyLarge.color))
                            .arg(padding)
                            .arg(padding - 1);
    // Setting a style sheet re-polishes the box; only do it when the look really changed.
    if (_box->styleSheet() != sheet)
        _box->setStyleSheet(sheet);
    placeTrailing();
}
