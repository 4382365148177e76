#pragma once

#include <qor_constants/qor_constants.h>

#include <general_entities/data_value.h>

#include <QList>
#include <QPointer>
#include <QWidget>

class QorSelectorButtonGrid;
class QorSelectorButton;

namespace qor_editors {

class QorEditorModel;

/// The optional text fields on offer, one selector button each, drawn selected while the field
/// is being edited; a tap adds the field or removes it. Follows the model in place.
class AdditionalFieldSelector final : public QWidget
{
    Q_OBJECT
public:
    /// `factor` scales the widest button (300 at 1.0).
    AdditionalFieldSelector(EditorElements element, qreal factor, QWidget *parent = nullptr);
    ~AdditionalFieldSelector() override;
    Q_DISABLE_COPY_MOVE(AdditionalFieldSelector)

    void refresh();

    [[nodiscard]] QorSelectorButtonGrid *grid() const { return _grid; }
    [[nodiscard]] QList<QorSelectorButton *> buttons() const;
    /// The choices the buttons show, in their order.
    [[nodiscard]] const QList<DataValue> &choices() const { return _choices; }

protected:
    bool event(QEvent *event) override;

private:
    EditorElements _element;
    qreal _factor;
    QPointer<QorEditorModel> _model;
    QorSelectorButtonGrid *_grid = nullptr;
    QList<DataValue> _choices;
};

} // namespace qor_editors
