/*
 * Shows one element as a card: a create title over a thin line, then a choice list, a column of
 * text fields and a save button side by side. The constructor builds the fixed parts once and ends
 * with refresh, which looks up the models, restyles, sets the texts and passes the model's field
 * list on to rebuildRows. Refresh runs again when the model reports a change and when a placement
 * needs it, so restyle and rebuildRows return early if nothing they depend on has changed.
 */
#include "qor_editors/detail/entity_editor.h"

#include "qor_editors/detail/data_value/column.h"
#include "qor_editors/editor_card.h"
#include "qor_editors/editor_text_element.h"
#include "qor_editors/notifier.h"

#include <qor_language/qor_language.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qor_editors {

namespace {

constexpr int lineGapAbove = 2;
constexpr int lineGapBelow = 6;
constexpr int lineWidth = 1;
constexpr int saveIconSize = 24;

} // namespace

EntityEditor::EntityEditor(
    EditorElements element, int columnCount, const QString &keyPrefix, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _columnCount(columnCount)
    , _keyPrefix(keyPrefix)
{
    // Made before it was placed in the view tree, it finds its models once it is placed.
    Scope::onPlaced(this, [this] {
        // A placement matters only while a model is missing or when the new place has another
        // theme object; other moves leave the widget as it is.
        if (!_model || !_lang || _styledWith != &currentTheme(this))
            refresh();
    });
    // The create title, underlined across the card.
    auto *titleRow = new QWidget;
    auto *titleColumn = new QVBoxLayout(titleRow);
    titleColumn->setContentsMargins(0, 0, 0, lineGapBelow);
    titleColumn->setSpacing(lineGapAbove);
    _createTitle = new QLabel(titleRow);
    _createTitle->setObjectName(u"entityCreateTitle"_s);
    _createTitle->setWordWrap(true);
    titleColumn->addWidget(_createTitle);
    _createLine = new QWidget(titleRow);
    _createLine->setObjectName(u"entityCreateLine"_s);
    _createLine->setFixedHeight(lineWidth);
    _createLine->setAutoFillBackground(true);
    titleColumn->addWidget(_createLine);

    // The choice list, the text fields and the save button side by side, top-aligned.
    auto *body = new QWidget;
    auto *bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(0);
    // The choice list is made once here and outlives the refreshes; only the text fields beside it
    // are remade.
    _column = new DataValueColumn(_element, body);
    bodyRow->addWidget(_column, 1, Qt::AlignTop);
    _fieldsView = new QWidget(body);
    _fieldsView->setObjectName(u"entityFields"_s);
    _fieldsLayout = new QVBoxLayout(_fieldsView);
    _fieldsLayout->setContentsMargins(0, 0, 0, 0);
    _fieldsLayout->setSpacing(0);
    bodyRow->addWidget(_fieldsView, 1, Qt::AlignTop);
    // The list and the fields share the width by stretch alone: the fields' labels are not
    // elided, so on their own wishes a long label squeezes the choices into a sliver.
    for (QWidget *half : {static_cast<QWidget *>(_column), _fieldsView}) {
        QSizePolicy policy = half->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        half->setSizePolicy(policy);
    }
    _save = new QToolButton(body);
    _save->setObjectName(u"entitySave"_s);
    _save->setAutoRaise(true);
    _save->setIconSize(QSize(saveIconSize, saveIconSize));
    connect(_save, &QToolButton::clicked, this, &EntityEditor::save);
    auto *saveColumn = new QVBoxLayout;
    saveColumn->addWidget(_save);
    // The stretch takes the height left under the button and so keeps it at the top, level with
    // the first choice and field.
    saveColumn->addStretch(1);
    bodyRow->addLayout(saveColumn);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The card takes both rows over as its children. It must exist before the refresh below, which
    // fills in the title left empty here.
    _card = new EditorCard({titleRow, body}, nullptr, false, QString(), this);
    outer->addWidget(_card);
    refresh();
}

EntityEditor::~EntityEditor() = default;

// One less than the column count, but at least 1: a count of 4 gives 3 fields to a row, and 1 or 0
// gives 1.
int EntityEditor::rowSizeFor(int columnCount)
{
    return std::max(1, columnCount - 1);
}

// Cuts the fields into rows in their given order. Five fields with a row size of 2 give rows of 2,
// 2 and 1, the last with a spacer of 1; an empty list gives no rows.
QList<EntityEditorRow> EntityEditor::planRows(const QList<EditFields> &fields, int rowSize)
{
    // The size is also the loop's step, so 0 would never reach the end.
    rowSize = std::max(1, rowSize);
    QList<EntityEditorRow> rows;
    for (qsizetype start = 0; start < fields.size(); start += rowSize) {
        EntityEditorRow row;
        row.fields = fields.mid(start, rowSize);
        row.spacer = rowSize - int(row.fields.size());
        rows.append(row);
    }
    return rows;
}

QString EntityEditor::keyFor(const QString &suffix) const
{
    // The parts are joined without separators, so the prefix and the suffix must bring their own,
    // as the suffixes "_details" and "_create" do.
    return u"editor_element."_s + _keyPrefix + enumName(_element) + suffix;
}

QString EntityEditor::translate(const QString &key, bool capitalize) const
{
    // Until a language model is found the key itself stands in as the text.
    if (!_lang)
        return key;
    return _lang->translate(key, {.capitalize = capitalize, .params = TranslationParams {}});
}

// Looks up only what is still missing, so it can run at each refresh. The editor model is watched
// and calls refresh on its changes; the language model is merely looked up.
void EntityEditor::findModels()
{
    if (!_model)
        _model = Scope::watch<QorEditorModel>(this, &EntityEditor::refresh);
    if (!_lang)
        _lang = Scope::find<LanguageModel>(this);
}

void EntityEditor::restyle()
{
    const AppTheme &theme = currentTheme(this);
    // Themes are told apart by address. Refresh comes with each model change, and this return
    // spares setting the font, palettes and icon again.
    if (_styledWith == &theme)
        return;
    _styledWith = &theme;
    const TextStyle &style = theme.textTheme.titleLarge;
    _createTitle->setFont(style.font);
    QPalette titlePalette = _createTitle->palette();
    // A text style may leave its colour unset; the scheme's text colour on surfaces then takes its
    // place.
    titlePalette.setColor(
        QPalette::WindowText, style.color.isValid() ? style.color : theme.colorScheme.onSurface);
    _createTitle->setPalette(titlePalette);
    QPalette linePalette = _createLine->palette();
    // The line has no content of its own: it is visible through its filled background, which is
    // painted in the Window role.
    linePalette.setColor(QPalette::Window, theme.primaryColor);
    _createLine->setPalette(linePalette);
    _save->setIcon(materialIcon(u"save", theme.primaryColor, saveIconSize));
}

void EntityEditor::rebuildRows(const QList<EditFields> &fields)
{
    // Rows are remade only when the fields change: the text elements follow the model
    // themselves, and remaking them would drop the focus and cursor of the one being typed in.
    if (_rowsBuilt && fields == _shownFields && _rowsLang == _lang.data())
        return;
    _rowsBuilt = true;
    // Labels are translated once, when their text element is made, so a language model found later
    // has to lead to new rows.
    _rowsLang = _lang.data();
    _shownFields = fields;
    _rows = planRows(fields, rowSizeFor(_columnCount));

    // Taking an item out of a layout frees neither the item nor its widget, and deleting a row's
    // layout would leave its text elements standing in _fieldsView. Each row is therefore emptied,
    // widgets first, before it is deleted itself.
    while (QLayoutItem *item = _fieldsLayout->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item->widget();
        delete item;
    }
    for (const EntityEditorRow &row : std::as_const(_rows)) {
        auto *line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        for (EditFields field : row.fields) {
            const QString label = translate(keyFor(u"_"_s + enumName(field)), true);
            line->addWidget(
                new EditorTextElement(_element, field, label, false, _fieldsView), 1, Qt::AlignTop);
        }
        // The spacer takes one share of stretch for each missing field, so a single field in a row
        // of two keeps to about half the width and stays in line with the rows above.
        if (row.spacer > 0)
            line->addStretch(row.spacer);
        _fieldsLayout->addLayout(line);
    }
}

void EntityEditor::refresh()
{
    // The lookup comes first, as the texts and the field list below depend on it. Without a model
    // the header stays visible and there are no field rows.
    findModels();
    restyle();
    _card->setHeaderHidden(_model && !_model->showElementHeader(_element));
    _card->setTitle(translate(keyFor(u"_details"_s), true));
    _createTitle->setText(translate(keyFor(u"_create"_s), false));
    rebuildRows(_model ? _model->getElementFields(_element) : QList<EditFields>());
}

void EntityEditor::save()
{
    // The store action is a callable that the model may not have set; a click then does nothing.
    if (_model && _model->storeElementToMap)
        _model->storeElementToMap(_element);
}

} // namespace qor_editors
