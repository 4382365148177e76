#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class EntityFieldsValuesMapper;
class FieldsController;
class LazyColumn;
class QAbstractButton;
class MappedValuesController;
class QLabel;
class QorActionButtonsColumn;
class QStackedWidget;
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
    /// The raw values the page shows, in order; their rows exist only near the view of
    /// valuesColumn().
    [[nodiscard]] QStringList shownValues() const { return _shownValues; }
    /// The column of value rows: row i is the ValueMapperElement of shownValues()[i].
    [[nodiscard]] LazyColumn *valuesColumn() const { return _valuesColumn; }
    [[nodiscard]] bool showsSpinner() const;
    [[nodiscard]] QorActionButtonsColumn *actionColumn() const { return _actions; }
    /// The title bar's button that loads the values again.
    [[nodiscard]] QAbstractButton *refreshButton() const;
    /// What could not be stored and why, as the page shows it above the values; empty while
    /// everything asked for is stored.
    [[nodiscard]] QString storeErrorText() const;
    /// Beside that message: stores again what could not be stored.
    [[nodiscard]] QAbstractButton *storeRetryButton() const;

private:
    void _buildDetailsBody(
        MappedValuesController &valuesController, EntityFieldsValuesMapper &entityValueMapper);
    void _onExecuteAction(FieldsController &fieldsController);
    void showExplanation(const QString &first, const QString &second, const QString &third = {});

    QPointer<FieldsController> _fieldsController;
    QPointer<MappedValuesController> _valuesController;
    reader_views::TitleBar *_titleBar = nullptr;
    // What could not be stored, with its retry; hidden while everything is stored.
    QWidget *_storeFailure = nullptr;
    QLabel *_storeError = nullptr;
    QAbstractButton *_storeRetry = nullptr;
    QStackedWidget *_body = nullptr;
    QWidget *_spinner = nullptr;
    QWidget *_explanation = nullptr;
    QLabel *_firstLine = nullptr;
    QLabel *_secondLine = nullptr;
    // What a date column could not read; hidden when it read everything.
    QLabel *_thirdLine = nullptr;
    LazyColumn *_valuesColumn = nullptr;
    ValueCandidatesModel *_candidates = nullptr;
    QStringList _shownValues;
    QorActionButtonsColumn *_actions = nullptr;
};
