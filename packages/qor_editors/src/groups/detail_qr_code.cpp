/*
 * Shows a field's text both as a QR code in an expandable body and as plain text under a label.
 * The first refresh that finds the model builds the card; each one that gets through then reads
 * the text from the model's controller and hands the same string to the label and the code, so the
 * two agree. The view owns the expansion controller, which the field only borrows.
 */
#include <qor_editors/detail_qr_code.h>

#include "editor_model_watch_p.h"
#include "group_parts_p.h"

#include <qor_editors/editor_card.h>
#include <qor_editors/notifier.h>
#include <qor_editors/qr_code_view.h>
#include <qor_elements/custom_expansion_controller.h>
#include <qor_elements/custom_expansion_field.h>
#include <qor_elements/header_field.h>
#include <qor_language/translate_in_view.h>
#include <qor_themes/themed_label.h>
#include <view_framework/animation.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_editors {

using namespace groups_detail;

namespace {
constexpr qreal qrBodyHeight = 300;
}

// The controller takes the opposite flag, whether it starts expanded, so startCollapsed is
// negated.
DetailQrCode::DetailQrCode(EditorElements element, bool startCollapsed, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _startCollapsed(startCollapsed)
    , _controller(std::make_unique<CustomExpansionController>(!startCollapsed))
{
    startGroupView(this);
}

// The delete cannot be left to the QWidget base, which removes its children only after the
// members, the controller among them, are gone.
DetailQrCode::~DetailQrCode()
{
    // The field borrows the controller, which must outlive it.
    delete _field;
}

void DetailQrCode::build()
{
    _label = makeThemedLabel(nullptr, 1);
    _value = makeThemedLabel(nullptr, 1);
    auto *body = new QWidget;
    auto *bodyColumn = makeColumn(body, QMargins(0, 10, 0, 10));
    _qrCode = new QrCodeView(250, 10);
    bodyColumn->addWidget(_qrCode, 0, Qt::AlignHCenter);
    // No expanded view: the qord stays under the label whether the code is shown or not.
    _field = new CustomExpansionField(_controller.get(), _label, _value, nullptr, body,
        expandDurationMs, qrBodyHeight, true, true, false);
    auto *card = new EditorCard({_field}, nullptr, _startCollapsed,
        translateInView(this, u"editors.qr_code_title"_s, true));
    // A card that starts collapsed is made with its header hidden, so _header is set only for the
    // other case and must be checked before use.
    if (!_startCollapsed)
        _header = card->header();
    layout()->addWidget(card);
}

void DetailQrCode::refresh()
{
    if (!watchEditorModelAndBuild(this, _model, _field, &DetailQrCode::build))
        return;

    const AppTheme &theme = currentTheme(this);
    const QString qord = _model->getFieldTextController(_element, EditFields::qord)->text();
    _label->setText(translateInView(this, u"editors.qr_code_header"_s, true));
    styleLabel(_label, theme.textTheme.titleSmall);
    _value->setText(qord);
    styleLabel(_value, theme.textTheme.displayMedium);
    _qrCode->setData(qord);
}

} // namespace qor_editors
