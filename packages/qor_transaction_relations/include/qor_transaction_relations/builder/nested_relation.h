#pragma once

#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QString>
#include <QWidget>

namespace qor_transaction_relations {

class QorRelationDetail;
class RelationsModel;

/// Puts a main address with its alternative into the view tree for the relation views: it
/// publishes the relations model it is given and, on every refresh, hands the model the
/// transaction's current addresses and permissions before the relation detail shows them. The
/// model belongs to the address view that made it, so a builder made again later publishes the
/// same live model.
class RelationBuilder final : public QWidget
{
    Q_OBJECT
public:
    RelationBuilder(RelationsModel *relationsModel, EditFields mainField,
        EditFields alternativeField, QWidget *parent = nullptr);
    ~RelationBuilder() override;
    Q_DISABLE_COPY_MOVE(RelationBuilder)

    void refresh();

    [[nodiscard]] RelationsModel *relationsModel() const { return _relationsModel; }
    [[nodiscard]] QString mainTitleKey() const;
    [[nodiscard]] QString alternativeTitleKey() const;
    [[nodiscard]] QorRelationDetail *detail() const { return _detail; }

private:
    QPointer<RelationsModel> _relationsModel;
    const EditFields _mainField;
    const EditFields _alternativeField;
    QorRelationDetail *_detail = nullptr;
};

} // namespace qor_transaction_relations
