#pragma once

#include <qor_constants/qor_constants.h>

#include <general_entities/data_value.h>

#include <QFont>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QorSelectorButtonGrid;
class QorSelectorButton;

namespace qor_editors {

class QorEditorModel;

/// The optional text fields on offer, one selector button each, drawn selected while the field
/// is being edited; a tap adds the field or removes it. Follows the model in place. A label too
/// long for its button shows the part that tells it from the others (see shownLabels), the
/// whole label being the button's tool tip.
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

    /// What buttons `width` pixels of text wide show of `labels` in `font`: a label that fits
    /// as it is; otherwise without the beginning all the labels share, cut where the cut leaves
    /// the texts apart (in the middle, else at the start, else at the end) with "…".
    [[nodiscard]] static QStringList shownLabels(
        const QStringList &labels, const QFont &font, qreal width);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relabel();

    EditorElements _element;
    qreal _factor;
    QPointer<QorEditorModel> _model;
    QorSelectorButtonGrid *_grid = nullptr;
    QList<DataValue> _choices;
};

} // namespace qor_editors
