#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedLayout;
class QorSpinnerOverlay;

namespace qor_shipments {

class ActionButtonsColumn;
class QorShipmentDetailColumn;
class ShipmentDetailModel;

/// The whole detail of one shipment: the main column of editor elements on the left, the side
/// column with the action buttons under it on the right, a spinner over both while a call runs,
/// and only an error text once a call has failed. The host publishes above it the shipment
/// detail model (as ShipmentDetailModel and TransactionDetailModel), the application data and
/// settings models and the language model.
class QorTransactionDetail final : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto errorText = "oops something went wrong";
    /// Said above the detail once a save has ended well, until the next edit or action.
    static constexpr auto savedText = "The shipment was saved.";

    explicit QorTransactionDetail(QWidget *parent = nullptr);
    ~QorTransactionDetail() override;
    Q_DISABLE_COPY_MOVE(QorTransactionDetail)

    void refresh();

    [[nodiscard]] QWidget *content() const { return _content; }
    /// The shipment shown, once the detail has joined its host; else null.
    [[nodiscard]] ShipmentDetailModel *model() const { return _model; }
    [[nodiscard]] QLabel *errorLabel() const { return _error; }
    [[nodiscard]] QLabel *noticeLabel() const { return _notice; }
    [[nodiscard]] QorShipmentDetailColumn *leftColumn() const { return _left; }
    [[nodiscard]] QorShipmentDetailColumn *rightColumn() const { return _right; }
    [[nodiscard]] ActionButtonsColumn *actionButtons() const { return _actions; }
    /// The spinner while a call runs, else null.
    [[nodiscard]] QorSpinnerOverlay *spinner() const;

private:
    void start();

    bool _started = false;
    QPointer<ShipmentDetailModel> _model;
    QStackedLayout *_stack = nullptr;
    QWidget *_content = nullptr;
    QLabel *_error = nullptr;
    QLabel *_notice = nullptr;
    QorShipmentDetailColumn *_left = nullptr;
    QorShipmentDetailColumn *_right = nullptr;
    ActionButtonsColumn *_actions = nullptr;
    QPointer<QorSpinnerOverlay> _spinner;
};

} // namespace qor_shipments
