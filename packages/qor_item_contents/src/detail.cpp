#include "qor_item_contents/detail.h"

#include "content_element/item_contents_overview_p.h"
#include "content_element/view_context_p.h"

#include <qor_elements/thin_divider.h>
#include <qor_item_contents/detail_model.h>
#include <qor_item_contents/item_contents_controller.h>
#include <qor_language/qor_language.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_item_contents {

using content_views::ItemContentsOverview;
using content_views::ViewContext;

QorItemContentDetail::QorItemContentDetail(
    const QString &coreItemId, bool hasDivider, QWidget *parent)
    : QWidget(parent)
    , _coreItemId(coreItemId)
{
    Scope::onPlaced(this, [this] {
        if (!_model)
            refresh();
    });
    setObjectName(u"itemContentDetail"_s);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _divider = new ThinDivider(this);
    _divider->setVisible(hasDivider);
    _layout->addWidget(_divider);
}

QorItemContentDetail::~QorItemContentDetail() = default;

void QorItemContentDetail::setHasDivider(bool hasDivider)
{
    _divider->setVisible(hasDivider);
}

void QorItemContentDetail::takeModel()
{
    if (!_controller)
        _controller = Scope::find<QorItemContentsController>(this);
    if (!_controller)
        return;
    // A model ends when the edit mode changes.
    if (_model && !_model->isDisposed())
        return;
    ItemContentsDetailModel *model = _controller->getDetailModel(_coreItemId);
    if (model == _model)
        return;
    if (_model)
        disconnect(_model, nullptr, this, nullptr);
    _model = model;
    // The rows below are made anew, without the pane of children they had: a line that was
    // taking children stops, rather than carrying on unseen under the new rows.
    _controller->endItemPane(model);
    Scope::of(this)->publish<ItemContentsDetailModel>(model);
    if (model) {
        connect(model, &ChangeNotifier::changed, this, [this] {
            if (_overview)
                _overview->refresh();
        });
    }

    // The rows hold the model they were made with: a new model gets new rows.
    delete _overview;
    _overview = nullptr;
    auto context = std::make_shared<ViewContext>();
    context->model = model;
    context->controller = _controller;
    context->language = Scope::find<LanguageModel>(this);
    _overview
        = new ItemContentsOverview(context, _coreItemId, {}, u"item_contents"_s, {}, true, this);
    _layout->insertWidget(0, _overview);
}

void QorItemContentDetail::refresh()
{
    takeModel();
    if (_overview)
        _overview->refresh();
}

} // namespace qor_item_contents
