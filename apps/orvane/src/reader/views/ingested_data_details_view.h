#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class EntityFieldsValuesMapper;
class FieldsController;
class QAbstractButton;
class MappedValuesController;
class QLabel;
class QorActionButtonsColumn;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ValueCandidatesModel;

namespace reader_views {
class TitleBar;
}

/// The page of one field's raw values: for the group-by and the date column what the column
/// means, else one value mapper per distinct raw value. Its "next" action leads to the next
/// field that still needs work, or back to the ingested-data screen once none does. Neither
/// controller is owned: the values controller belongs to the fields controller.
class IngestedDataDetailsView final : public QWidget
{
    Q_OBJECT
public:
    IngestedDataDetailsView(FieldsController *fieldsController,
        MappedValuesController *valuesController, QWidget *parent = nullptr);
    ~IngestedDataDetailsView() override;
    Q_DISABLE_COPY_MOVE(IngestedDataDetailsView)

    void refresh();

    [[nodiscard]] MappedValuesController *valuesController() const;
    [[nodiscard]] QString title() const;
    /// The lines of the group-by or date explanation; empty while another body shows.
    [[nodiscard]] QStringList explanation() const;
    /// The raw values the page shows, in order. The first screenful of rows is made at once,
    /// the rest a batch per turn of the event loop: see isBuildingRows().
    [[nodiscard]] QStringList shownValues() const { return _shownValues; }
    /// True while rows of shownValues() are still to be made.
    [[nodiscard]] bool isBuildingRows() const { return _builtRows < _shownValues.size(); }
    [[nodiscard]] bool showsSpinner() const;
    [[nodiscard]] QorActionButtonsColumn *actionColumn() const { return _actions; }
    /// The title bar's button that loads the values again.
    [[nodiscard]] QAbstractButton *refreshButton() const;

private:
    void _buildDetailsBody(
        MappedValuesController &valuesController, EntityFieldsValuesMapper &entityValueMapper);
    void _buildRows(qsizetype upTo, bool withinTurnBudget);
    void _buildNextBatch();
    void _onExecuteAction(FieldsController &fieldsController);
    void showExplanation(const QString &first, const QString &second);

    QPointer<FieldsController> _fieldsController;
    QPointer<MappedValuesController> _valuesController;
    reader_views::TitleBar *_titleBar = nullptr;
    QStackedWidget *_body = nullptr;
    QWidget *_spinner = nullptr;
    QWidget *_explanation = nullptr;
    QLabel *_firstLine = nullptr;
    QLabel *_secondLine = nullptr;
    QScrollArea *_valuesArea = nullptr;
    QVBoxLayout *_valuesColumn = nullptr;
    ValueCandidatesModel *_candidates = nullptr;
    QStringList _shownValues;
    // Rows of _shownValues made so far, in order, in boxes of a batch each in front of the
    // column's closing stretch.
    qsizetype _builtRows = 0;
    QTimer _batchTimer;
    QorActionButtonsColumn *_actions = nullptr;
};
