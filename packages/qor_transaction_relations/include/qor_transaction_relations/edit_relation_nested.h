#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class CrossFadeSwitcher;

namespace qor_transaction_relations {

class EditRelation;

/// The framed block of the alternative address, shown while the model has one to show.
class EditRelationNested final : public QWidget
{
    Q_OBJECT
public:
    explicit EditRelationNested(
        const QString &titleKey, int durationMs = 300, QWidget *parent = nullptr);
    ~EditRelationNested() override;
    Q_DISABLE_COPY_MOVE(EditRelationNested)

    void refresh();
    /// The alternative block while it is shown, else nullptr.
    [[nodiscard]] EditRelation *alternative() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString _titleKey;
    CrossFadeSwitcher *_switcher = nullptr;
    QPointer<EditRelation> _alternative;
    int _shown = -1;
};

} // namespace qor_transaction_relations
