#include <qor_editors/detail_date.h>

#include "editor_model_watch_p.h"
#include "group_parts_p.h"

#include <qor_editors/editor_card.h>
#include <qor_editors/editor_text_element.h>
#include <qor_editors/notifier.h>
#include <qor_elements/custom_expansion_controller.h>
#include <qor_elements/detail_body_date.h>
#include <qor_elements/header_field.h>
#include <qor_entities/transaction.h>
#include <qor_language/translate_in_view.h>
#include <qor_themes/themed_label.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_editors {

using namespace groups_detail;

DetailDate::DetailDate(EditorElements element, QWidget *parent)
    : QWidget(parent)
    , _element(element)
{
    startGroupView(this);
}

DetailDate::~DetailDate()
{
    // The body borrows the pane controller: let it go while the controller surely lives.
    delete _dateBody;
}

DateTime DetailDate::toBodyDate(const QDate &date)
{
    const QDate day = date.isValid() ? date : QDate::currentDate();
    return DateTime::local(day.year(), day.month(), day.day(), 12);
}

QDate DetailDate::fromBodyDate(const DateTime &dateTime)
{
    const DateTime local = dateTime.isUtc() ? dateTime.toLocal() : dateTime;
    return QDate(local.year(), local.month(), local.day());
}

void DetailDate::build()
{
    // The card's own inset is 15 by 10; the body's column makes it 15 on every side.
    auto *body = new QWidget;
    _cardColumn = makeColumn(body, QMargins(0, 5, 0, 5));
    // Under the date, the day of the version it is compared with where that differs, as a
    // text field shows its earlier text.
    _info = new EditorInfoElement(EditFields::date, _element);
    _cardColumn->addWidget(_info);
    auto *card = new EditorCard(
        {body}, nullptr, false, translateInView(this, u"editor_element.shipment_info"_s, true));
    _header = card->header();
    layout()->addWidget(card);
}

void DetailDate::rebuildBody(std::shared_ptr<CustomExpansionController> controller)
{
    delete _dateBody;
    _paneController = std::move(controller);
    auto label = std::unique_ptr<ElidingLabel>(makeThemedLabel(nullptr, 1));
    auto value = std::unique_ptr<ElidingLabel>(makeThemedLabel(nullptr, 1));
    value->setContentsMargins(0, 5, 0, 5);
    _label = label.get();
    _value = value.get();
    const QPointer<QorEditorModel> model = _model;
    const EditorElements element = _element;
    _dateBody = new DetailBodyDate(_paneController.get(), std::move(label), std::move(value),
        DateTime::now(), false, [model, element](const DateTime &picked) {
            if (model)
                model->changeShipmentDate(element, fromBodyDate(picked));
        });
    _cardColumn->insertWidget(0, _dateBody);
}

void DetailDate::refresh()
{
    if (!watchEditorModelAndBuild(this, _model, _header, &DetailDate::build))
        return;

    // The model keeps the pane's controller across rebuilds and replaces it once disposed; only
    // a replaced controller needs a new body.
    std::shared_ptr<CustomExpansionController> controller
        = _model->getPaneController(EditorElements::date);
    if (!_dateBody || controller != _paneController)
        rebuildBody(std::move(controller));

    const AppTheme &theme = currentTheme(this);
    _header->setText(translateInView(this, u"editor_element.shipment_info"_s, true));
    const DateTime selected = toBodyDate(_model->getFieldDateTime(_element));
    _label->setText(translateInView(this, u"editor_element.date"_s, true));
    styleLabel(_label, theme.textTheme.titleSmall);
    _value->setText(Transaction::parseDate(selected));
    styleLabel(_value, theme.textTheme.displayMedium);
    _dateBody->setSelectedDate(selected);
    _dateBody->setEditable(_model->isEditingField(_element, EditFields::date));
    // Made before the card stood in the view, it finds the model only from here.
    _info->refresh();
}

} // namespace qor_editors
