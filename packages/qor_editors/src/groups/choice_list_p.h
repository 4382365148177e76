#pragma once

#include <general_entities/data_value.h>

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>

namespace qor_editors::groups_detail {

/// Choices as rows of one column: the display text, and the selected flag as the check state.
class ChoiceListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ChoiceListModel(QObject *parent = nullptr);
    ~ChoiceListModel() override;

    /// Same length: the rows change in place; another length: the model resets.
    void setChoices(const QList<DataValue> &choices);
    [[nodiscard]] const QList<DataValue> &choices() const { return _choices; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<DataValue> _choices;
};

/// A dense list of choices, as tall as its rows (the editor's column scrolls, not the list),
/// with an optional tick box before each text and the selected ones highlighted.
class ChoiceListView final : public QListView
{
    Q_OBJECT
public:
    ChoiceListView(bool withTickBoxes, QWidget *parent = nullptr);
    ~ChoiceListView() override;

    static constexpr int rowHeight = 40;

    void setChoices(const QList<DataValue> &choices);
    [[nodiscard]] ChoiceListModel *choiceModel() const { return _model; }
    /// Called with the tapped choice; unset, a tap does nothing.
    void setOnTap(std::function<void(const DataValue &)> onTap) { _onTap = std::move(onTap); }
    [[nodiscard]] bool hasTickBoxes() const { return _withTickBoxes; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

private:
    void fitHeight();

    bool _withTickBoxes;
    ChoiceListModel *_model;
    std::function<void(const DataValue &)> _onTap;
};

} // namespace qor_editors::groups_detail
