#pragma once

#include <qor_constants/qor_constants.h>

#include <QCoro/QCoroTask>

#include <QMargins>
#include <QString>

class QWidget;
class Relation;

namespace qor_transaction_relations {

class QorRelationDetail;
class RelationsModel;

namespace address_detail {

/// The published language model's text for `key`; the key itself while none is published.
[[nodiscard]] QString translate(const QWidget *from, const QString &key, bool capitalize = true);

/// An editor card without a header holding `content`, inside `inset`.
[[nodiscard]] QWidget *makeInsetCard(QWidget *content, const QMargins &inset);

/// `content` above the party that the compared version had in `field`, struck through where
/// it differs; nothing shows below it while there is no earlier version or the two agree.
[[nodiscard]] QWidget *withPreviousParty(
    QWidget *content, EditFields field, EditorElements element);

[[nodiscard]] QorRelationDetail *makeRelationDetail(const QString &titleKey,
    const QString &alternativeTitleKey, const QMargins &spacing, QWidget *parent);
void refreshRelationDetail(QorRelationDetail *detail);

/// The relation builders' column, without margins or spacing, with `relationsModel` published
/// to the views below `builder` when there is one.
void setUpRelationBuilder(QWidget *builder, RelationsModel *relationsModel);
/// Refreshes `detail`, or the first time makes it with the title keys at the foot of the
/// builder's column.
void showRelationDetail(QorRelationDetail *&detail, const QString &titleKey,
    const QString &alternativeTitleKey, QWidget *builder);

/// For choosers whose edited relations go nowhere.
[[nodiscard]] QCoro::Task<> storeNoRelation(Relation relation);

/// Address editors fill an element of one column and keep the editor button's width otherwise.
[[nodiscard]] inline bool buttonFillsWidth(int columnCount)
{
    return columnCount == 1;
}

} // namespace address_detail
} // namespace qor_transaction_relations
