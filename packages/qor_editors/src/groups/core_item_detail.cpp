/*
 * Shows one item of the editor model read-only, as four text bodies and a photo in two equal
 * halves of a card. A refresh runs at construction and at each placing; it stops while the model
 * watch fails, builds the card on the first pass that gets through, and fills in the current texts
 * on each such pass. The bodies share one text controller owned by the view, which therefore has
 * to outlive them.
 */
#include <qor_editors/core_item_detail.h>

#include "editor_model_watch_p.h"
#include "group_parts_p.h"

#include <qor_editors/editor_card.h>
#include <qor_editors/notifier.h>
#include <qor_elements/detail_body_text.h>
#include <qor_elements/detail_image.h>
#include <qor_elements/header_field.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_language/translate_in_view.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_editors {

using namespace groups_detail;

namespace {

constexpr int halfHeight = 225;
constexpr int photoSide = 130;

/// A read-only body inside the inset every part of the card keeps.
DetailBodyText *addBody(QVBoxLayout *column, int stretch)
{
    // The stretch goes to the inset, not the body, so the margins count as part of the share the
    // column hands out.
    auto *inset = new QWidget;
    auto *insetColumn = makeColumn(inset, QMargins(15, 10, 15, 10));
    auto *body = new DetailBodyText;
    insetColumn->addWidget(body);
    column->addWidget(inset, stretch);
    return body;
}

} // namespace

CoreItemDetail::CoreItemDetail(EditorElements element, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _emptyController(std::make_unique<TextEditingController>())
{
    startGroupView(this);
}

// Members are destroyed before the QWidget base deletes its children, so the bodies have to be
// deleted here, while the controller still stands.
CoreItemDetail::~CoreItemDetail()
{
    // The bodies borrow the controller.
    qDeleteAll(findChildren<DetailBodyText *>());
}

QString CoreItemDetail::photoPath(const QString &photo)
{
    // For "a.png" this gives "/files?url=a.png"; an empty photo leaves the bare prefix.
    return u"/files?url="_s + photo;
}

void CoreItemDetail::build(const QString &photo)
{
    auto *halves = new QWidget;
    auto *row = new QHBoxLayout(halves);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *card = new EditorCard(
        {halves}, nullptr, false, translateInView(this, u"editor_element.core_item"_s, true));
    // Also the mark that the card is built: refresh calls build only while this is null.
    _header = card->header();
    layout()->addWidget(card);

    auto *left = new QWidget;
    left->setFixedHeight(halfHeight);
    auto *leftColumn = makeColumn(left);
    _name = addBody(leftColumn, 1);
    _ean = addBody(leftColumn, 1);
    _type = addBody(leftColumn, 1);

    auto *right = new QWidget;
    right->setFixedHeight(halfHeight);
    auto *rightColumn = makeColumn(right);
    auto *photoBox = new QWidget;
    auto *photoColumn = makeColumn(photoBox, QMargins(15, 10, 15, 10));
    _photo = new DetailImage(photo, photoSide, photoSide);
    photoColumn->addWidget(_photo, 0, Qt::AlignCenter);
    // The stretches of 2 and 1 split the 225 pixels into 150 and 75. The photo's 130 plus margins
    // of 10 above and below fill the 150, and the material lines up with the last of the three
    // bodies on the left.
    rightColumn->addWidget(photoBox, 2);
    _material = addBody(rightColumn, 1);

    for (QWidget *half : {left, right}) {
        QSizePolicy policy = half->sizePolicy();
        // With the content's own width ignored, the equal stretch alone decides, and a long name
        // cannot push the photo aside.
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        half->setSizePolicy(policy);
        row->addWidget(half, 1);
    }
}

void CoreItemDetail::refresh()
{
    if (!watchEditorModel(this, _model))
        return;
    const CoreItem item = _model->getFieldCoreItem(_element);
    const QString path = photoPath(item.photo());
    if (!_header)
        build(path);

    _header->setText(translateInView(this, u"editor_element.core_item"_s, true));
    const auto show = [this](DetailBodyText *body, const QString &key, const QString &value) {
        DetailBodyTextInputs inputs;
        inputs.label = translateInView(this, key, true);
        inputs.valueText = value;
        inputs.controller = _emptyController.get();
        body->setInputs(inputs);
    };
    show(_name, u"editor_element.inventory_item"_s, item.name());
    show(_ean, u"editor_element.item_ean"_s, item.ean().code());
    show(_type, u"editor_element.item_type"_s, item.type().join(u", "_s));
    show(_material, u"editor_element.inventory_material"_s, item.material().join(u", "_s));
    // An unchanged path is left alone, so a refresh for other fields does not set the same photo
    // again.
    if (_photo->path() != path)
        _photo->setPath(path);
}

} // namespace qor_editors
