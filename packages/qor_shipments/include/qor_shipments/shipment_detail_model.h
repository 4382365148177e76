#pragma once

#include <qor_transactions/transaction_detail_model.h>

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

#include <memory>

namespace qor_shipments {

/// What an action needs from the screen the shipment is shown on. The views implement it over
/// their navigator; tests record the calls.
class ShipmentActionContext
{
public:
    virtual ~ShipmentActionContext();
    /// Leaves the page that shows the shipment.
    virtual void closeCurrentPage() = 0;
};

/// The transaction detail model of the shipment editor: the shipment's default and optional
/// fields, which fields may be edited and which editor elements show, whether the minimum
/// content is filled in, the action rules, the main action and the execution of actions.
class ShipmentDetailModel : public qor_transactions::TransactionDetailModel
{
    Q_OBJECT
public:
    /// Always shown, in this order.
    static const QList<EditFields> &shipmentDefaultFields();
    /// Offered by the additional-fields element, in this order.
    static const QList<EditFields> &shipmentOptionalFields();

    ShipmentDetailModel(const QString &locationId,
        qor_transactions::TransactionCallback onTransaction,
        qor_transactions::TemplateCallback onTemplate,
        qor_transactions::TemplateCallback onRemoveTemplate, const QString &token,
        QObject *parent = nullptr);
    /// Works through the given client (tests hand in one that answers from memory).
    ShipmentDetailModel(const QString &locationId,
        qor_transactions::TransactionCallback onTransaction,
        qor_transactions::TemplateCallback onTemplate,
        qor_transactions::TemplateCallback onRemoveTemplate,
        std::shared_ptr<TransactionClient> client, QObject *parent = nullptr);
    ~ShipmentDetailModel() override;
    Q_DISABLE_COPY_MOVE(ShipmentDetailModel)

    [[nodiscard]] QCoro::Task<> initModel(
        Template shipmentTemplate, Transaction transaction, bool isEditing = false) override;

    [[nodiscard]] bool hasMinimalContent() const;
    /// The value initModel and the last field change found.
    [[nodiscard]] bool minimalContent() const { return _minimalContent; }

    /// Sender and receiver are fixed once a shipment is no longer a draft.
    [[nodiscard]] bool isEditingField(EditorElements element, EditFields field) const override;
    [[nodiscard]] bool isDefaultField(EditorElements element, EditFields field) const;
    void toggleField(EditorElements element, EditFields field);
    [[nodiscard]] bool isVisibleContent(EditorElements element) const;
    void setFieldValue(
        EditorElements element, EditFields field, const qor_editors::EditorValue &value) override;

    [[nodiscard]] bool canDoAction(TransactionActions action) const override;
    /// The action the main button offers in the current state.
    [[nodiscard]] TransactionActions findMainAction() const;
    /// Carries out an allowed action; a disallowed one does nothing. The context may be null
    /// when no screen is involved (then `back` does nothing). Never raises: the effects that
    /// nobody waits for report their failures through the error state.
    [[nodiscard]] QCoro::Task<> executeAction(
        TransactionActions action, ShipmentActionContext *context);
    /// A save ended well and nothing was done since.
    [[nodiscard]] bool isSaved() const { return _saved; }

protected:
    [[nodiscard]] QList<EditFields> optionalFields() const override;
    [[nodiscard]] QList<EditFields> defaultFields() const override;

private:
    void _cleanEditData(bool silent);
    void _editShipment();
    /// Starts an effect without waiting for it; a failure shows as the error state.
    void _detach(QCoro::Task<> &&task, const char *what);
    void _watchTextControllers();
    void _textEdited();

    bool _minimalContent = false;
    bool _saved = false;
    /// Whether there were changes when the text fields were last looked at.
    bool _textChanges = false;
    QList<QMetaObject::Connection> _textConnections;
};

} // namespace qor_shipments
