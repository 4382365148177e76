#pragma once

#include <QString>
#include <QWidget>

namespace qor_transaction_relations {

class EditRelation;
class EditRelationNested;

/// The main address and, under it, the alternative one, of the RelationsModel published above.
class QorRelationDetail final : public QWidget
{
    Q_OBJECT
public:
    QorRelationDetail(const QString &titleKey, const QString &alternativeTitleKey, int spacing = 0,
        QWidget *parent = nullptr);
    ~QorRelationDetail() override;
    Q_DISABLE_COPY_MOVE(QorRelationDetail)

    [[nodiscard]] EditRelation *main() const { return _main; }
    [[nodiscard]] EditRelationNested *nested() const { return _nested; }

private:
    EditRelation *_main = nullptr;
    EditRelationNested *_nested = nullptr;
};

} // namespace qor_transaction_relations
