/*
 * Stacks the main party's EditRelation above the alternative party's block, with `spacing` around
 * and between them and a stretch that keeps both at the top. Both look for the RelationsModel
 * while they are constructed, so it must be in scope by then.
 */
#include <qor_transaction_relations/qor_relation_detail.h>

#include <qor_transaction_relations/edit_relation.h>
#include <qor_transaction_relations/edit_relation_nested.h>

#include <QVBoxLayout>

namespace qor_transaction_relations {

QorRelationDetail::QorRelationDetail(
    const QString &titleKey, const QString &alternativeTitleKey, int spacing, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(spacing, spacing, spacing, spacing);
    layout->setSpacing(spacing);
    _main = new EditRelation(false, titleKey, this);
    _nested = new EditRelationNested(alternativeTitleKey, 300, this);
    layout->addWidget(_main);
    layout->addWidget(_nested);
    layout->addStretch(1);
}

QorRelationDetail::~QorRelationDetail() = default;

} // namespace qor_transaction_relations
