#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace qor_transaction_relations {
class QorRelationDetail;
} // namespace qor_transaction_relations

namespace qor_carbon_copies {

/// The address chooser of one carbon copy over the relations model its row publishes.
class RelationEditor final : public QWidget
{
    Q_OBJECT
public:
    explicit RelationEditor(const QString &id, QWidget *parent = nullptr);
    ~RelationEditor() override;
    Q_DISABLE_COPY_MOVE(RelationEditor)

    void refresh();

    [[nodiscard]] qor_transaction_relations::QorRelationDetail *detail() const { return _detail; }
    [[nodiscard]] QString titleKey() const { return _titleKey; }

private:
    const QString _id;
    QString _titleKey;
    qor_transaction_relations::QorRelationDetail *_detail = nullptr;
};

} // namespace qor_carbon_copies
