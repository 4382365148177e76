#pragma once

#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QWidget>

namespace qor_transaction_relations {

class QorRelationDetail;
class RelationsModel;

/// Puts a single address into the view tree for the relation views: it publishes the relations
/// model it is given and, on every refresh, hands it the field's current address and whether it
/// may be edited. The model belongs to the address view that made it.
class SimpleRelationBuilder final : public QWidget
{
    Q_OBJECT
public:
    SimpleRelationBuilder(RelationsModel *relationsModel, EditFields field, EditorElements element,
        QWidget *parent = nullptr);
    ~SimpleRelationBuilder() override;
    Q_DISABLE_COPY_MOVE(SimpleRelationBuilder)

    void refresh();

    [[nodiscard]] RelationsModel *relationsModel() const { return _relationsModel; }
    [[nodiscard]] QorRelationDetail *detail() const { return _detail; }

private:
    QPointer<RelationsModel> _relationsModel;
    const EditFields _field;
    const EditorElements _element;
    QorRelationDetail *_detail = nullptr;
};

} // namespace qor_transaction_relations
