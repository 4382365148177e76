/*
 * Shows an editor's additional text fields as rows in one card, with a notice for when no field
 * gets a row. The card, the empty row column and the notice come from build, which
 * watchEditorModelAndBuild is given so that refresh can count on both them and the model. A
 * refresh then settles three things in turn: whether the card is visible, whether it carries the
 * field selector as its footer, and which fields get a row. Rows are laid out again only when that
 * last list has changed.
 */
#include <qor_editors/optional_fields.h>

#include "editor_model_watch_p.h"
#include "group_parts_p.h"

#include <qor_editors/editor_card.h>
#include <qor_editors/notifier.h>
#include <qor_language/translate_in_view.h>
#include <qor_themes/themed_label.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_editors {

using namespace groups_detail;

namespace {

/// The text of a field's controller, or nothing when the host holds no text for it.
std::optional<QString> controllerText(
    const QorEditorModel &model, EditorElements element, EditFields field)
{
    // The variant is kept in a local because the pointer taken from it below points into it and
    // must not outlive it.
    const EditorValue value = model.getFieldValue(element, field);
    const auto *controller = std::get_if<TextControllerHandle>(&value);
    // Another alternative and an empty handle both give nothing. An empty text is still returned,
    // and refresh relies on that difference, since such a field may yet get a row.
    if (!controller || !*controller)
        return std::nullopt;
    return (*controller)->text();
}

} // namespace

OptionalFields::OptionalFields(EditorElements element, int columnCount, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _columnCount(std::max(columnCount, 1))
{
    startGroupView(this);
}

OptionalFields::~OptionalFields() = default;

QWidget *OptionalFields::fieldElement(EditFields field) const
{
    return findFieldElement(_elements, field);
}

void OptionalFields::build()
{
    auto *body = new QWidget;
    auto *column = makeColumn(body);
    auto *rows = new QWidget;
    _rows = makeColumn(rows);
    column->addWidget(rows);

    _emptyNotice = new QWidget;
    auto *notice = makeColumn(_emptyNotice);
    _emptyTitle = makeThemedLabel();
    _emptyDescription = makeThemedLabel();
    notice->addWidget(_emptyTitle);
    notice->addSpacing(10);
    notice->addWidget(_emptyDescription);
    notice->addSpacing(15);
    column->addWidget(_emptyNotice);

    _card = makeCard(
        body, false, translateInView(this, u"editor_element.additional_information"_s, true));
    layout()->addWidget(_card);
}

void OptionalFields::refresh()
{
    if (!watchEditorModelAndBuild(this, _model, _card, &OptionalFields::build))
        return;

    const bool editing = _model->isEditingField(_element, EditFields::itemContents);
    const QList<EditFields> textFields = _model->textFields();
    bool anyText = false;
    for (EditFields field : textFields) {
        const std::optional<QString> text = controllerText(*_model, _element, field);
        if (text && !text->isEmpty()) {
            anyText = true;
            break;
        }
    }
    const bool shown = editing || anyText;
    _card->setVisible(shown);

    // The selector is the card's footer while editing; the card drops it when editing ends.
    auto *card = static_cast<EditorCard *>(_card);
    // _footer also records whether a selector is in place, so repeated refreshes during one edit
    // do not make a second one.
    if (editing && !_footer) {
        _footer = makeAdditionalFieldSelector(EditorElements::additionalFields, 1.0);
        card->setFooter(_footer);
    } else if (!editing && _footer) {
        card->setFooter(nullptr);
        _footer = nullptr;
    }

    // Texts and styles are set on each refresh and not in build, so the notice follows the current
    // language and theme.
    const AppTheme &theme = currentTheme(this);
    _emptyTitle->setText(
        translateInView(this, u"editor_element.no_additional_fields_title"_s, true));
    styleLabel(_emptyTitle, theme.textTheme.titleSmall);
    _emptyDescription->setText(
        translateInView(this, u"editor_element.no_additional_fields_description"_s, true));
    styleLabel(_emptyDescription, theme.textTheme.titleMedium);

    constexpr EditorElements rowsElement = EditorElements::additionalFields;
    QList<EditFields> shownFields;
    for (EditFields field : textFields) {
        const std::optional<QString> text = controllerText(*_model, rowsElement, field);
        if (!text)
            continue;
        // An empty text alone does not hide a field: one that was cleared but has history keeps
        // its row, as does one being edited. A field without a controller was already skipped,
        // even while editing.
        if (_model->isEditingField(rowsElement, field) || _model->hasHistory(rowsElement, field)
            || !text->isEmpty())
            shownFields.append(field);
    }
    _emptyNotice->setVisible(shownFields.isEmpty());
    // _shown starts out empty, so without _laidOut a first refresh with no fields would compare
    // equal and skip the first layout.
    if (_laidOut && shownFields == _shown)
        return;
    _shown = shownFields;
    _laidOut = true;

    const QList<QWidget *> items
        = keepFieldElements(_elements, shownFields, [this, rowsElement](EditFields field) {
              return makeTextElement(rowsElement, field,
                  translateInView(
                      this, u"editor_element.additionalFields_"_s + enumName(field), true),
                  false);
          });
    layOutRows(_rows, items, _columnCount, true);
}

} // namespace qor_editors
