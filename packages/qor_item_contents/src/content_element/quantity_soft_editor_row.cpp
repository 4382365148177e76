/*
 * Puts a quantity input between two round step buttons. update() remembers the line's id and feeds
 * the input; a click sends that id to the model, which does the counting, so the row itself holds
 * no quantity. Without a model, updates and clicks do nothing.
 */
#include "quantity_soft_editor_row_p.h"

#include "contents_quantity_input_p.h"

#include <qor_item_contents/detail_model.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QHBoxLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace qor_item_contents::content_views {

namespace {

// The colours are taken from the theme once, when the button is made.
QToolButton *makeFilledButton(const QString &icon, QWidget *parent)
{
    const AppTheme &theme = currentTheme(parent);
    auto *button = new QToolButton(parent);
    button->setIcon(materialIcon(icon, theme.colorScheme.onPrimary, 24));
    button->setIconSize(QSize(24, 24));
    // The fixed size goes with the 20 px radius in the style sheet: half of 40 gives a full
    // circle. Change both together.
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    // darker(120) divides the brightness by 1.2 for the pressed state, so a value of 240 becomes
    // 200.
    button->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none;"
                       " border-radius: 20px; }"
                       "QToolButton:pressed { background: %2; }")
            .arg(theme.colorScheme.primary.name(), theme.colorScheme.primary.darker(120).name()));
    return button;
}

} // namespace

QuantitySoftEditorRow::QuantitySoftEditorRow(
    Context context, QString prefix, QString parentId, QWidget *parent)
    : QWidget(parent)
    , _context(std::move(context))
    , _prefix(std::move(prefix))
    , _parentId(std::move(parentId))
{
    setObjectName(u"quantitySoftEditorRow"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 5);
    _minus = makeFilledButton(u"exposure_neg_1"_s, this);
    _quantity = new ContentsQuantityInput(this);
    _quantity->setFixedWidth(60);
    _plus = makeFilledButton(u"exposure_plus_1"_s, this);
    // Four equal stretches spread the three controls evenly over the width.
    layout->addStretch(1);
    layout->addWidget(_minus, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(_quantity, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(_plus, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    // The handlers read _lineId at the time of the click, so they act on the line of the last
    // update() and need no reconnecting when the line changes.
    connect(_minus, &QToolButton::clicked, this, [this] {
        if (_context->model)
            _context->model->decreaseQuantity(_lineId);
    });
    connect(_plus, &QToolButton::clicked, this, [this] {
        if (_context->model)
            _context->model->increaseQuantity(_lineId);
    });
}

QuantitySoftEditorRow::~QuantitySoftEditorRow() = default;

void QuantitySoftEditorRow::update(const ItemContents &line, bool showLabels)
{
    ItemContentsDetailModel *model = _context->model;
    if (!model)
        return;
    // Must be set on each update, or the buttons would go on changing the earlier line.
    _lineId = line.id();
    _quantity->setInputs(quantityInputsOf(*_context, *model, line, _prefix, _parentId, showLabels));
}

} // namespace qor_item_contents::content_views
