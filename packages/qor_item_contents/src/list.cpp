/*
 * Shows one block per core item, stacked vertically, or a title and description when neither
 * version holds a line. The controller comes from Scope, and each refresh asks it for the ids,
 * hands them to the row stack as keys and switches the empty notice on or off. The row callbacks
 * turn a row number back into an id through _coreItemIds, so that list and the keys must stay the
 * same list in the same order.
 */
#include "qor_item_contents/list.h"

#include "content_element/row_stack_p.h"

#include <qor_item_contents/detail.h>
#include <qor_item_contents/item_contents_controller.h>
#include <qor_language/qor_language.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/themed_label.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_item_contents {

using content_views::RowStack;

QorItemContentsList::QorItemContentsList(int columnCount, QWidget *parent)
    : QWidget(parent)
    , _columnCount(columnCount)
{
    // The controller is looked up, not passed in, so the first refresh waits for this callback.
    // Once _controller is set, another call does nothing.
    Scope::onPlaced(this, [this] {
        if (!_controller)
            refresh();
    });
    setObjectName(u"itemContentsList"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _noData = new QWidget(this);
    auto *noData = new QVBoxLayout(_noData);
    noData->setContentsMargins(15, 10, 15, 10);
    noData->setSpacing(5);
    _noDataTitle = makeThemedLabel(_noData);
    _noDataDescription = makeThemedLabel(_noData);
    noData->addWidget(_noDataTitle);
    noData->addWidget(_noDataDescription);
    _noData->hide();
    layout->addWidget(_noData);
}

QorItemContentsList::~QorItemContentsList() = default;

void QorItemContentsList::refresh()
{
    if (!_controller) {
        // Registers refresh as the callback for later changes. On null the method leaves without
        // blocks, with the notice still hidden, and the next refresh tries again.
        _controller = Scope::watch<QorItemContentsController>(this, &QorItemContentsList::refresh);
        if (!_controller)
            return;
    }
    if (!_blocks) {
        _blocks = new RowStack(
            [this](int row, QWidget *parent) -> QWidget * {
                // Reads _coreItemIds when the row is made, not when the lambda is. A row out of
                // range gives an empty id.
                return new QorItemContentDetail(_coreItemIds.value(row), false, parent);
            },
            [this](QWidget *widget, int row) {
                // The cast holds because the factory above creates nothing but
                // QorItemContentDetail rows.
                auto *block = static_cast<QorItemContentDetail *>(widget);
                if (_controller)
                    block->setHasDivider(_controller->hasVisibleDivider(_coreItemIds.value(row)));
                block->refresh();
            },
            this);
        layout()->addWidget(_blocks);
    }

    // A line taking children that the host no longer has (deleted, or the list restored)
    // takes none any more.
    _controller->settleItemPane();
    // A core item only the compared version holds gets its block too, so a line missing here
    // shows as its earlier count against none; the list is empty only when both versions are.
    const QStringList removed = _controller->removedCoreItemIds();
    const bool empty = _controller->itemContentsList().isEmpty() && removed.isEmpty();
    _noData->setVisible(empty);
    if (empty) {
        const AppTheme &theme = currentTheme(this);
        const auto *language = Scope::find<LanguageModel>(this);
        const auto translate = [language](const QString &key) {
            return language ? language->translate(key, TranslateArgs {.capitalize = true}) : key;
        };
        _noDataTitle->setFont(theme.textTheme.titleMedium.font);
        _noDataTitle->setColor(theme.textTheme.titleMedium.color);
        _noDataTitle->setText(translate(u"item_contents.title_no_data"_s));
        _noDataDescription->setFont(theme.textTheme.bodyMedium.font);
        _noDataDescription->setColor(theme.textTheme.bodyMedium.color);
        _noDataDescription->setText(translate(u"item_contents.description_no_data"_s));
    }
    // Assign before setKeys, whose callbacks index this list. With current ids a, b and removed id
    // c, row 2 resolves to c.
    _coreItemIds = _controller->coreItemIds() + removed;
    _blocks->setKeys(_coreItemIds);
}

QList<QorItemContentDetail *> QorItemContentsList::blocks() const
{
    QList<QorItemContentDetail *> result;
    if (!_blocks)
        return result;
    for (QWidget *widget : _blocks->rows())
        result.append(static_cast<QorItemContentDetail *>(widget));
    return result;
}

} // namespace qor_item_contents
