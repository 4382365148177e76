#include "qor_editors/additional_field_selector.h"

#include <qor_editors/notifier.h>

#include <qor_buttons/selector_button.h>
#include <qor_buttons/selector_button_grid.h>
#include <qor_core_support/enum_names.h>
#include <qor_language/qor_language.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

using namespace Qt::StringLiterals;

namespace qor_editors {

namespace {

constexpr int widestButton = 300;
constexpr int buttonContentHeight = 20;
constexpr qreal buttonElevation = 1;

} // namespace

AdditionalFieldSelector::AdditionalFieldSelector(
    EditorElements element, qreal factor, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _factor(factor > 0 ? factor : 1.0)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _grid = new QorSelectorButtonGrid({}, int(std::lround(widestButton * _factor)), this);
    layout->addWidget(_grid);
    _model = Scope::watch<QorEditorModel>(this, &AdditionalFieldSelector::refresh);
    refresh();
}

AdditionalFieldSelector::~AdditionalFieldSelector() = default;

QList<QorSelectorButton *> AdditionalFieldSelector::buttons() const
{
    return _grid->buttons();
}

void AdditionalFieldSelector::refresh()
{
    if (!_model)
        _model = Scope::watch<QorEditorModel>(this, &AdditionalFieldSelector::refresh);
    const LanguageModel *language = Scope::find<LanguageModel>(this);
    _choices = _model && language ? _model->filterAdditional(*language) : QList<DataValue>();

    // Buttons are kept and updated in place; only a change in the number of choices adds or
    // removes some, so a tap never loses the button under the pointer.
    QList<QorSelectorButton *> buttons = _grid->buttons();
    const bool countChanged = buttons.size() != _choices.size();
    while (buttons.size() > _choices.size())
        buttons.removeLast();
    for (qsizetype i = 0; i < _choices.size(); ++i) {
        const DataValue choice = _choices.at(i);
        const std::optional<EditFields> field = findEnumByName<EditFields>(choice.identifier());
        // The selector offers the fields of the additional-information element, whichever
        // element hosts it.
        const bool selected
            = _model && field && _model->isEditingField(EditorElements::additionalFields, *field);
        QPointer<QorEditorModel> model = _model;
        auto onTap = [model, choice] {
            if (model)
                model->toggleOptionalField(choice);
        };
        if (i < buttons.size()) {
            buttons[i]->setSelected(selected);
            buttons[i]->setOnTap(onTap);
        } else {
            auto *button = new QorSelectorButton(
                choice.displayValue(), onTap, selected, buttonContentHeight, buttonElevation);
            button->installEventFilter(this);
            buttons.append(button);
        }
        buttons[i]->setToolTip(choice.displayValue());
    }
    if (countChanged)
        _grid->setButtons(buttons);
    relabel();
}

QStringList AdditionalFieldSelector::shownLabels(
    const QStringList &labels, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    const auto fits = [&](const QString &text) { return metrics.horizontalAdvance(text) <= width; };
    if (std::all_of(labels.begin(), labels.end(), fits))
        return labels;

    // The beginning every label shares tells none of them apart (untranslated keys all begin
    // with their element's name); each label keeps at least one character of its own.
    qsizetype shared = labels.size() > 1 ? labels.first().size() : 0;
    for (const QString &label : labels) {
        qsizetype common = 0;
        while (common < shared && common < label.size() - 1
            && label.at(common) == labels.first().at(common))
            ++common;
        shared = common;
    }
    const QString ellipsis = u"…"_s;
    QStringList rests;
    for (const QString &label : labels)
        rests << (shared > 0 ? label.mid(shared) : label);
    const qreal restWidth = shared > 0 ? width - metrics.horizontalAdvance(ellipsis) : width;

    // The first cut that tells every label apart, else the one that tells most apart.
    QStringList best;
    std::size_t bestDistinct = 0;
    for (const Qt::TextElideMode mode : {Qt::ElideMiddle, Qt::ElideLeft, Qt::ElideRight}) {
        QStringList shown;
        std::set<QString> distinct;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            QString text;
            if (fits(labels.at(i)))
                text = labels.at(i);
            else if (shared > 0 && metrics.horizontalAdvance(rests.at(i)) <= restWidth)
                text = ellipsis + rests.at(i);
            else if (shared == 0 || mode != Qt::ElideMiddle)
                text = metrics.elidedText(labels.at(i), mode, width);
            else
                text = ellipsis + metrics.elidedText(rests.at(i), mode, restWidth);
            shown << text;
            distinct.insert(text);
        }
        if (distinct.size() > bestDistinct) {
            best = shown;
            bestDistinct = distinct.size();
        }
        if (distinct.size() == std::size_t(labels.size()))
            break;
    }
    return best;
}

void AdditionalFieldSelector::relabel()
{
    const QList<QorSelectorButton *> buttons = _grid->buttons();
    if (buttons.isEmpty() || buttons.size() != _choices.size())
        return;
    // Widths are known once the buttons are laid out on screen.
    if (!isVisible()) {
        for (qsizetype i = 0; i < buttons.size(); ++i)
            buttons[i]->setLabel(_choices.at(i).displayValue());
        return;
    }
    const QFont font = currentTheme(this).textTheme.bodyLarge.font;
    const QFontMetricsF metrics(font);
    QStringList labels;
    for (const DataValue &choice : std::as_const(_choices))
        labels << choice.displayValue();
    // The button pads its text by what its size hint adds to the text's own width; the
    // narrowest button decides, so every button shows a text it does not cut again.
    qreal width = -1;
    for (QorSelectorButton *button : buttons) {
        const qreal padding = button->sizeHint().width()
            - std::floor(QFontMetricsF(currentTheme(button).textTheme.bodyLarge.font)
                             .horizontalAdvance(button->text()));
        const qreal available = button->width() - padding - 1;
        width = width < 0 ? available : std::min(width, available);
    }
    if (width <= 0)
        return;
    const QStringList shown = shownLabels(labels, font, width);
    for (qsizetype i = 0; i < buttons.size(); ++i)
        buttons[i]->setLabel(shown.at(i));
}

bool AdditionalFieldSelector::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show)
        && qobject_cast<QorSelectorButton *>(watched))
        relabel();
    return QWidget::eventFilter(watched, event);
}

bool AdditionalFieldSelector::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange && !_model && parentWidget())
        refresh();
    return QWidget::event(event);
}

} // namespace qor_editors
