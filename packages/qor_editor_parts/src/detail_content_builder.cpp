#include "qor_editor_parts/detail_content_builder.h"

#include "view_support_p.h"

#include <qor_editors/editor_card.h>
#include <qor_editors/notifier.h>
#include <qor_elements/header_field.h>
#include <qor_item_contents/item_contents_controller.h>
#include <qor_item_contents/list.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using qor_editors::EditorCard;
using qor_editors::QorEditorModel;
using qor_item_contents::QorItemContentsController;
using qor_item_contents::QorItemContentsList;

namespace qor_editor_parts {

SummarySwitch::SummarySwitch(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    _label = new QLabel(this);
    _button = new QToolButton(this);
    _button->setAutoRaise(true);
    _button->setIconSize(QSize(24, 24));
    layout->addWidget(_label);
    layout->addWidget(_button);
    connect(_button, &QToolButton::clicked, this, [this] {
        if (_controller)
            _controller->toggleSummary();
    });
    setVisible(false);
}

SummarySwitch::~SummarySwitch() = default;

void SummarySwitch::setController(QorItemContentsController *controller)
{
    if (_controller == controller)
        return;
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (_controller)
        connect(_controller, &ChangeNotifier::changed, this, &SummarySwitch::refresh);
    refresh();
}

void SummarySwitch::refresh()
{
    // Summing the lines per core item would hide the lines being edited.
    if (!_controller || _controller->canEdit()) {
        setVisible(false);
        return;
    }
    const bool summary = _controller->summaryPerCoreItem();
    const AppTheme &theme = currentTheme(this);
    _label->setText(translateIn(
        this, u"item_contents.is_summary_"_s + (summary ? u"true"_s : u"false"_s), false));
    _label->setFont(theme.textTheme.bodyMedium.font);
    if (theme.textTheme.bodyMedium.color.isValid()) {
        QPalette palette = _label->palette();
        palette.setColor(QPalette::WindowText, theme.textTheme.bodyMedium.color);
        _label->setPalette(palette);
    }
    _button->setIcon(materialIcon(
        summary ? u"check_box" : u"check_box_outline_blank", theme.colorScheme.primary, 24));
    _button->setChecked(summary);
    setVisible(true);
}

DetailContentBuilder::DetailContentBuilder(int columnCount, bool compound, const QString &titleKey,
    [[maybe_unused]] const QString &addButtonKey, QWidget *parent)
    : QWidget(parent)
    , _columnCount(std::max(1, columnCount))
    , _compound(compound)
    , _titleKey(titleKey)
{
    Scope::onPlaced(this, [this] {
        if (!_editor)
            refresh();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    refresh();
}

DetailContentBuilder::~DetailContentBuilder() = default;

void DetailContentBuilder::refresh()
{
    if (!_editor)
        _editor = Scope::watch<QorEditorModel>(this, &DetailContentBuilder::refresh);
    if (!_controller)
        _controller = Scope::find<QorItemContentsController>(this);
    if (!_editor || !_controller)
        return;
    if (!_card)
        build();

    _controller->setCanEdit(
        _editor->isEditingField(EditorElements::content, EditFields::itemContents));
    // Neither a new edit mode (which ends the detail models) nor a replaced line notifies the
    // controller's listeners: the host stores the list and builds the element again, and only
    // then do the rows show the line as it now is.
    _list->refresh();
    _card->setTitle(translateIn(this, _titleKey, true));
    if (_summary)
        _summary->refresh();
}

void DetailContentBuilder::build()
{
    _list = new QorItemContentsList(_columnCount);
    // No add or scan button under the lines. Adding a line opens the screen's side panel of
    // items to choose from, which no screen of this application has, and codes are scanned
    // for a line, from that line's own scan button: a scan of the whole content would have no
    // line to put its codes on. Buttons that did nothing when pressed are not shown.
    _card = new EditorCard({_list}, nullptr, _compound, translateIn(this, _titleKey, true), this);
    if (!_compound) {
        auto summary = std::make_unique<SummarySwitch>();
        _summary = summary.get();
        _card->header()->setTrailing(std::move(summary));
        _summary->setController(_controller);
    }
    layout()->addWidget(_card);
}

} // namespace qor_editor_parts
