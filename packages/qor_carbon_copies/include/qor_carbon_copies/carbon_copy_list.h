#pragma once

#include <qor_entities/item.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>

class ElidingLabel;
class QVBoxLayout;

namespace qor_transaction_relations {
class RelationsModel;
} // namespace qor_transaction_relations

namespace qor_carbon_copies {

class AvailableContent;
class CarbonCopiesModel;
class RelationEditor;
class SelectedContent;

/// One carbon copy: its address chooser, the items its party sees and those it could see.
class QorCarbonCopy final : public QWidget
{
    Q_OBJECT
public:
    QorCarbonCopy(
        const QString &id, const QList<Item> &items, bool divider, QWidget *parent = nullptr);
    ~QorCarbonCopy() override;
    Q_DISABLE_COPY_MOVE(QorCarbonCopy)

    void update(const QList<Item> &items, bool divider);
    void refresh();

    [[nodiscard]] const QString &id() const { return _id; }
    [[nodiscard]] RelationEditor *relationEditor() const { return _relationEditor; }
    [[nodiscard]] SelectedContent *selectedContent() const { return _selected; }
    [[nodiscard]] AvailableContent *availableContent() const { return _available; }
    [[nodiscard]] bool hasDivider() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QString _id;
    RelationEditor *_relationEditor = nullptr;
    SelectedContent *_selected = nullptr;
    AvailableContent *_available = nullptr;
    QWidget *_divider = nullptr;
};

/// The transaction's carbon copies, a row each, or a note that there are none. Each carbon copy
/// keeps one relations model for as long as it is listed, so a row made again finds its choice;
/// the models follow whether the carbon copies may be edited.
class QorCarbonCopyList final : public QWidget
{
    Q_OBJECT
public:
    explicit QorCarbonCopyList(QWidget *parent = nullptr);
    ~QorCarbonCopyList() override;
    Q_DISABLE_COPY_MOVE(QorCarbonCopyList)

    void refresh();

    /// The rows in list order.
    [[nodiscard]] QList<QorCarbonCopy *> rows() const;
    [[nodiscard]] QWidget *noData() const { return _noData; }
    /// The relations model of a listed carbon copy, or nullptr.
    [[nodiscard]] qor_transaction_relations::RelationsModel *relationsModel(
        const QString &id) const;

private:
    [[nodiscard]] std::unique_ptr<qor_transaction_relations::RelationsModel> makeRelationsModel(
        const QString &id);
    void initRelations(qor_transaction_relations::RelationsModel &relations, const QString &id);
    void dropRow(const QString &id);

    QPointer<CarbonCopiesModel> _model;
    QVBoxLayout *_rowsLayout = nullptr;
    QWidget *_noData = nullptr;
    ElidingLabel *_noDataTitle = nullptr;
    ElidingLabel *_noDataDescription = nullptr;
    std::map<QString, QPointer<QorCarbonCopy>> _rows;
    std::map<QString, std::unique_ptr<qor_transaction_relations::RelationsModel>> _relationsModels;
    // The edit permission each chooser was last given.
    std::map<QString, bool> _relationsCanEdit;
    QList<QString> _order;
};

} // namespace qor_carbon_copies
