/*
 * Makes the widget pieces that the address views share: inset cards, a content widget with the
 * earlier party below it, and the relation chooser with the column it stands in. A builder calls
 * setUpRelationBuilder() first, because showRelationDetail() adds the chooser to the layout made
 * there, and the chooser's views look up the model published in that step.
 */
#include "address_support_p.h"

#include <qor_transaction_relations/edit_relation.h>
#include <qor_transaction_relations/edit_relation_nested.h>
#include <qor_transaction_relations/qor_relation_detail.h>
#include <qor_transaction_relations/relations_model.h>

#include <qor_editors/editor_card.h>
#include <qor_editors/editor_text_element.h>
#include <qor_entities/relation.h>
#include <qor_language/translate_in_view.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

namespace qor_transaction_relations::address_detail {

QString translate(const QWidget *from, const QString &key, bool capitalize)
{
    return translateInView(from, key, capitalize);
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

QWidget *withPreviousParty(QWidget *content, EditFields field, EditorElements element)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(content);
    column->addWidget(new qor_editors::EditorInfoElement(field, element, box));
    return box;
}

QorRelationDetail *makeRelationDetail(const QString &titleKey, const QString &alternativeTitleKey,
    const QMargins &spacing, QWidget *parent)
{
    // The 0 leaves the chooser's layout without margins, so `spacing`, set on the widget itself,
    // is its whole inset.
    auto *detail = new QorRelationDetail(titleKey, alternativeTitleKey, 0, parent);
    detail->setContentsMargins(spacing);
    return detail;
}

void refreshRelationDetail(QorRelationDetail *detail)
{
    // Taking the host's values does not notify, so the chooser is told to look again.
    detail->main()->refresh();
    detail->nested()->refresh();
}

void setUpRelationBuilder(QWidget *builder, RelationsModel *relationsModel)
{
    auto *layout = new QVBoxLayout(builder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Has to come before the chooser is made: EditRelation looks for the model in its constructor
    // and stays empty when it finds none.
    if (relationsModel)
        Scope::of(builder)->publish<RelationsModel>(relationsModel);
}

void showRelationDetail(QorRelationDetail *&detail, const QString &titleKey,
    const QString &alternativeTitleKey, QWidget *builder)
{
    // The caller's pointer decides the branch, so a caller that deletes the chooser must also null
    // it.
    if (detail) {
        refreshRelationDetail(detail);
        return;
    }
    detail = makeRelationDetail(titleKey, alternativeTitleKey, {}, builder);
    builder->layout()->addWidget(detail);
}

// Completes without suspending and drops the relation.
QCoro::Task<> storeNoRelation(Relation)
{
    co_return;
}

} // namespace qor_transaction_relations::address_detail
