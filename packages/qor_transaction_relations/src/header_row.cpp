/*
 * Shows a party's title beside a button that removes the party from the RelationsModel. The row
 * does not watch the model: title, icon and the button's visibility are set in refresh(), which
 * the owner has to call after each change.
 */
#include <qor_transaction_relations/header_row.h>

#include "relation_view_support_p.h"

#include <qor_transaction_relations/relations_model.h>

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/scope.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace qor_transaction_relations {

HeaderRow::HeaderRow(const QString &titleKey, bool isAlternative, QWidget *parent)
    : QWidget(parent)
    , _titleKey(titleKey)
    , _isAlternative(isAlternative)
    , _title(new QLabel(this))
    , _delete(makeIconButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _title->setWordWrap(true);
    layout->addWidget(_title, 1);
    layout->addWidget(_delete);
    _delete->hide();
    connect(_delete, &QToolButton::clicked, this, [this] {
        // Looked up at the click, so without a model in scope nothing happens.
        if (auto *model = Scope::find<RelationsModel>(this))
            model->remove(_isAlternative);
    });
}

HeaderRow::~HeaderRow() = default;

void HeaderRow::refresh()
{
    const AppTheme &theme = currentTheme(this);
    applyStyle(_title, theme.textTheme.titleSmall);
    const QString title = _titleKey.isEmpty() ? QString() : translated(this, _titleKey);
    _title->setText(QFontMetrics(_title->font()).elidedText(title, Qt::ElideRight, 10000));
    // Room for two wrapped lines: a line spacing of 18 gives 2 * 18 + 2 = 38 pixels.
    _title->setMaximumHeight(2 * QFontMetrics(_title->font()).lineSpacing() + 2);
    _title->setVisible(!title.isEmpty());
    if (_delete->icon().isNull())
        _delete->setIcon(materialIcon(u"delete", theme.primaryColorLight, 20));
    _delete->setIconSize({20, 20});
    const RelationsModel *model = Scope::find<RelationsModel>(this);
    // The button stays hidden without a model or when the model does not allow removing this
    // party.
    _delete->setVisible(model && model->canRemoveAlternative(_isAlternative));
}

} // namespace qor_transaction_relations
