/*
 * Shows the items of a carbon copy as two groups of chips and turns a tap into a change of the
 * model. Each widget splits its item list through matchCCItems, so an item changes groups because
 * the model's entry changed, not because one widget passes it to the other. A tap does not redraw
 * the chips itself; they follow on the next refresh. The selected group keeps its child widgets
 * and updates them, while the available group swaps its whole content when the offer appears or
 * ends.
 */
#include "qor_carbon_copies/carbon_copy_content.h"

#include <qor_carbon_copies/carbon_copies_model.h>

#include <qor_elements/uids_wrap.h>
#include <qor_entities/item_uid.h>
#include <qor_language/translate_in_view.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/themed_label.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_carbon_copies {

namespace {

// A chip shows the item's name as its code; a tap finds the item again by that name.
QList<ItemUid> chipsOf(const ItemsByName &items, UidStates state)
{
    QList<ItemUid> uids;
    uids.reserve(qsizetype(items.size()));
    for (const auto &[name, item] : items)
        uids.append(ItemUid::fromCode(name, {.state = state}));
    return uids;
}

// Names are unique within an ItemsByName, so the first hit is the only one. No result means the
// item has left the group since its chip was drawn, and the tap is then ignored.
std::optional<Item> itemNamed(const ItemsByName &items, const QString &name)
{
    for (const auto &[itemName, item] : items) {
        if (itemName == name)
            return item;
    }
    return std::nullopt;
}

bool neverDraggable(const ItemUid &)
{
    return false;
}

QVBoxLayout *makeColumn(QWidget *owner)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    return column;
}

} // namespace

SelectedContent::SelectedContent(const QString &id, const QList<Item> &items, QWidget *parent)
    : QWidget(parent)
    , _id(id)
    , _items(items)
{
    Scope::onPlaced(this, [this] { refresh(); });
    auto *column = makeColumn(this);
    _heading = makeThemedLabel(this);
    _noneSelected = makeThemedLabel(this);
    _chips = new UidsWrap(
        {}, &neverDraggable, UidChipSizes::small, {},
        [this](const ItemUid &uid) { chipTapped(uid.code()); }, this);
    column->addWidget(_heading);
    column->addWidget(_noneSelected);
    column->addWidget(_chips);
    // If no model is in scope yet, this shows the group as empty, and a later refresh looks for
    // the model again.
    refresh();
}

SelectedContent::~SelectedContent() = default;

void SelectedContent::setItems(const QList<Item> &items)
{
    _items = items;
    refresh();
}

void SelectedContent::chipTapped(const QString &name)
{
    if (!_model)
        return;
    // The group is computed anew, so the tap acts on the current entry and not on what was last
    // drawn. If items 1 and 2 are both listed and both called Box, the tap removes 2, and a Box
    // chip remains for item 1.
    if (const std::optional<Item> item = itemNamed(_model->matchCCItems(_id, _items), name))
        _model->removeItem(_id, *item);
}

void SelectedContent::refresh()
{
    if (!_model)
        _model = Scope::find<CarbonCopiesModel>(this);
    const AppTheme &theme = currentTheme(this);
    _heading->setText(
        translateInView(this, u"carbon_copies.visible_items_pnotifications.review"_s, true));
    styleLabel(_heading, theme.textTheme.titleSmall);
    _noneSelected->setText(
        translateInView(this, u"carbon_copies.visible_items_none_selected"_s, true));
    styleLabel(_noneSelected, theme.textTheme.bodySmall);

    const ItemsByName selected = _model ? _model->matchCCItems(_id, _items) : ItemsByName();
    _noneSelected->setVisible(selected.empty());
    _chips->setVisible(!selected.empty());
    _chips->setUids(chipsOf(selected, UidStates::confirmed));
}

AvailableContent::AvailableContent(const QString &id, const QList<Item> &items, QWidget *parent)
    : QWidget(parent)
    , _id(id)
    , _items(items)
{
    Scope::onPlaced(this, [this] { refresh(); });
    auto *column = makeColumn(this);
    _switcher = new CrossFadeSwitcher(300, this);
    column->addWidget(_switcher);
    refresh();
}

AvailableContent::~AvailableContent() = default;

void AvailableContent::setItems(const QList<Item> &items)
{
    _items = items;
    refresh();
}

void AvailableContent::chipTapped(const QString &name)
{
    if (!_model)
        return;
    if (const std::optional<Item> item = itemNamed(_model->matchCCItems(_id, _items, false), name))
        _model->addItem(_id, *item);
}

void AvailableContent::refresh()
{
    if (!_model)
        _model = Scope::find<CarbonCopiesModel>(this);
    // A missing model, editing turned off and no item left all give an empty group here and so
    // take the same path below.
    const ItemsByName available
        = _model && _model->canEdit() ? _model->matchCCItems(_id, _items, false) : ItemsByName();
    const bool offer = !available.empty();
    // The content is exchanged only when the offer starts or ends. Going from three items to two
    // gives the same wrap new chips; going from one to none switches to an empty widget. Without
    // _built a first refresh with nothing to offer would count as done, and the switcher would get
    // no child.
    if (_built && offer == (_chips != nullptr)) {
        if (_chips)
            _chips->setUids(chipsOf(available, UidStates::pending));
        return;
    }
    _built = true;
    if (!offer) {
        // Cleared before the switch, so that no later refresh sets chips on a wrap that is on its
        // way out.
        _chips = nullptr;
        _switcher->switchTo(std::make_unique<QWidget>());
        return;
    }
    // The box has no parent until the switcher takes it, so the translation and the theme below
    // are looked up from this widget instead.
    auto box = std::make_unique<QWidget>();
    auto *column = makeColumn(box.get());
    ElidingLabel *heading = makeThemedLabel(box.get());
    heading->setText(
        translateInView(this, u"carbon_copies.selectable_items_pnotifications.review"_s, true));
    styleLabel(heading, currentTheme(this).textTheme.titleSmall);
    column->addWidget(heading);
    _chips = new UidsWrap(
        chipsOf(available, UidStates::pending), &neverDraggable, UidChipSizes::small, {},
        [this](const ItemUid &uid) { chipTapped(uid.code()); }, box.get());
    column->addWidget(_chips);
    // The wrap is a child of the box, so _chips stays valid when ownership of the box moves to the
    // switcher.
    _switcher->switchTo(std::move(box));
}

} // namespace qor_carbon_copies
