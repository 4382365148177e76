/*
 * Shows or hides the framed block for the alternative party, cross-fading whenever the
 * RelationsModel's shouldShowAlternative() turns. refresh() runs on construction, on show and
 * through its watch on the model, but acts only when the answer differs from the one last applied.
 */
#include <qor_transaction_relations/edit_relation_nested.h>

#include <qor_transaction_relations/edit_relation.h>
#include <qor_transaction_relations/relations_model.h>

#include <qor_themes/app_theme.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/scope.h>

#include <QFrame>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_transaction_relations {

EditRelationNested::EditRelationNested(const QString &titleKey, int durationMs, QWidget *parent)
    : QWidget(parent)
    , _titleKey(titleKey)
    , _switcher(new CrossFadeSwitcher(durationMs, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_switcher);
    refresh();
}

EditRelationNested::~EditRelationNested() = default;

// Null while the block is hidden, and a new object each time it comes back, so callers should not
// keep it.
EditRelation *EditRelationNested::alternative() const
{
    return _alternative;
}

void EditRelationNested::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void EditRelationNested::refresh()
{
    RelationsModel *model = Scope::watch<RelationsModel>(this, &EditRelationNested::refresh);
    if (!model)
        return;
    const int shown = model->shouldShowAlternative() ? 1 : 0;
    // For answers 1, 1, 0 the second changes nothing, which keeps the block and what is typed in
    // it.
    if (shown == _shown)
        return;
    _shown = shown;
    if (!shown) {
        _alternative = nullptr;
        auto empty = std::make_unique<QWidget>();
        empty->setFixedHeight(0);
        _switcher->switchTo(std::move(empty));
        return;
    }
    const AppTheme &theme = currentTheme(this);
    // Made inside this widget first, so the block finds the model while it is built.
    auto frame = std::make_unique<QFrame>(this);
    frame->setObjectName(u"alternativeFrame"_s);
    // The selector names this one frame: QLabel is a QFrame too, so a plain QFrame rule would also
    // draw borders round the labels inside.
    frame->setStyleSheet(u"QFrame#alternativeFrame { border: 1px solid %1; border-radius: 4px; "
                         "background: %2; }"_s.arg(theme.primaryColorLight.name(QColor::HexArgb),
                             theme.colorScheme.surfaceTint.name(QColor::HexArgb)));
    auto *layout = new QVBoxLayout(frame.get());
    layout->setContentsMargins(8, 8, 8, 8);
    _alternative = new EditRelation(true, _titleKey, frame.get());
    layout->addWidget(_alternative);
    // The switcher owns the frame from here; `_alternative` only points into it.
    _switcher->switchTo(std::move(frame));
}

} // namespace qor_transaction_relations
