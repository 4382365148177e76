/*
 * Shows a line's unique ids under a title, with a text in place of the chips when there are none.
 * The constructor builds title, text and chip wrap once, empty; each update() then switches the
 * text and passes uids to the wrap only when they changed.
 */
#include "item_uids_row_p.h"

#include <qor_elements/uids_wrap.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/themed_label.h>
#include <view_framework/eliding_label.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_item_contents::content_views {

namespace {

// Thousands of chips scroll inside the wrap instead of stretching the block.
constexpr int kMaxWrapHeight = 220;

} // namespace

ItemUidsRow::ItemUidsRow(Context context, QWidget *parent)
    : QWidget(parent)
    , _context(std::move(context))
{
    setObjectName(u"itemUidsRow"_s);
    const AppTheme &theme = currentTheme(parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 10);
    layout->setSpacing(5);
    _title = makeThemedLabel(this);
    _title->setFont(theme.textTheme.titleSmall.font);
    _title->setColor(theme.textTheme.titleSmall.color);
    // The texts are translated once, here; update() does not set them again.
    _title->setText(_context->translate(u"item_contents.unique_identifiers"_s, true));
    _noUids = makeThemedLabel(this);
    _noUids->setFont(theme.textTheme.bodySmall.font);
    _noUids->setColor(theme.textTheme.bodySmall.color);
    _noUids->setText(_context->translate(u"item_contents.no_unique_identifiers"_s, true));
    _wrap = new UidsWrap({}, {}, UidChipSizes::small, {}, {}, this);
    _wrap->setFrameShape(QFrame::NoFrame);
    _wrap->setMaximumHeight(kMaxWrapHeight);
    layout->addWidget(_title);
    layout->addWidget(_noUids);
    layout->addWidget(_wrap);
}

ItemUidsRow::~ItemUidsRow() = default;

void ItemUidsRow::update(const ItemContents &line)
{
    const QList<ItemUid> uids = line.displayUids();
    _noUids->setVisible(uids.isEmpty());
    // The wrap measures its chips again only for new data.
    const QList<ItemUid> &shown = _wrap->uids();
    // The sizes must be compared first: std::equal walks the whole of shown, so with 3 chips shown
    // and 2 new uids it would read past the end of uids. The comparison is by position, so the
    // same uids in another order count as changed.
    const bool same = shown.size() == uids.size()
        && std::equal(shown.cbegin(), shown.cend(), uids.cbegin(),
            [](const ItemUid &a, const ItemUid &b) { return a.isSameObject(b); });
    if (!same)
        _wrap->setUids(uids);
}

} // namespace qor_item_contents::content_views
