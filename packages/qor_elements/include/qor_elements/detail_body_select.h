#pragma once

#include <general_entities/data_value.h>
#include <view_framework/eliding_label.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CustomExpansionController;
class CustomExpansionField;
class DetailOptionsModel;
class QListView;

/// What a DetailBodySelect shows.
struct DetailBodySelectInputs
{
    /// Caption above the value; empty shows none.
    QString caption;
    DataValue selected = DataValue::empty();
    bool bold = false;
    /// False: the value shows but the list cannot be opened.
    bool editable = true;
    std::vector<DataValue> options;
    /// Receives the tapped option after the list has closed; unset: a tap changes nothing. It
    /// runs inside the list's mouse handler: replace the body with deleteLater(), not delete.
    std::function<void(const DataValue &)> onOptionChosen;
};

/// One choice of a detail card: the selected option's display value, folding out to the list
/// of options. Holds its own expansion controller for its whole life. The list is a model view,
/// so thousands of options cost no more than the rows on screen.
class DetailBodySelect final : public QWidget
{
    Q_OBJECT
public:
    explicit DetailBodySelect(const DetailBodySelectInputs &inputs = {}, QWidget *parent = nullptr);
    ~DetailBodySelect() override;
    Q_DISABLE_COPY_MOVE(DetailBodySelect)

    /// The open list's height: 50 px a row, at most 400 px (it scrolls beyond that).
    [[nodiscard]] static int bodyHeightFor(qsizetype optionCount);

    [[nodiscard]] const DetailBodySelectInputs &inputs() const { return _inputs; }
    /// Updates the body in place; an open list stays open and keeps its scroll position when
    /// its options are the same objects as before.
    void setInputs(const DetailBodySelectInputs &inputs);
    /// Styles and fills every part again from the inputs and the theme; idempotent.
    void refresh();

    /// What a tap on an option does: with a callback, close the list and then call it; without
    /// one, nothing.
    void onSelectOption(const DataValue &option);

    [[nodiscard]] CustomExpansionController *controller() const { return _controller.get(); }
    [[nodiscard]] CustomExpansionField *field() const { return _field; }
    [[nodiscard]] QListView *optionsView() const { return _list; }
    [[nodiscard]] DetailOptionsModel *optionsModel() const { return _model; }
    /// The caption view; nullptr while the caption is empty.
    [[nodiscard]] ElidingLabel *captionView() const { return _caption; }
    [[nodiscard]] ElidingLabel *valueView() const { return _value; }

private:
    DetailBodySelectInputs _inputs;
    std::unique_ptr<CustomExpansionController> _controller;
    DetailOptionsModel *_model = nullptr;
    QListView *_list = nullptr;
    QPointer<ElidingLabel> _caption;
    QPointer<ElidingLabel> _value;
    CustomExpansionField *_field = nullptr;
};
