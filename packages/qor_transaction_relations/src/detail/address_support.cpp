#include "address_support_p.h"

#include <qor_transaction_relations/relation_detail.h>

#include <qor_editors/editor_card.h>
#include <qor_entities/relation.h>
#include <qor_language/qor_language.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QVBoxLayout>

namespace qor_transaction_relations::address_detail {

QString translate(const QWidget *from, const QString &key, bool capitalize)
{
    if (const auto *language = Scope::find<LanguageModel>(from))
        return language->translate(key, TranslateArgs {.capitalize = capitalize});
    return key;
}

bool placesView(const QEvent *event)
{
    return event->type() == QEvent::ParentChange || event->type() == QEvent::Show;
}

QWidget *makeInsetCard(QWidget *content, const QMargins &inset)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(inset);
    layout->setSpacing(0);
    layout->addWidget(new qor_editors::EditorCard({content}, nullptr, true, QString(), box));
    return box;
}

QorRelationDetail *makeRelationDetail(const QString &titleKey, const QString &alternativeTitleKey,
    const QMargins &spacing, QWidget *parent)
{
    return new QorRelationDetail(titleKey, alternativeTitleKey, spacing, parent);
}

void refreshRelationDetail(QorRelationDetail *detail)
{
    detail->refresh();
}

QCoro::Task<> storeNoRelation(Relation)
{
    co_return;
}

} // namespace qor_transaction_relations::address_detail
