#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace qor_shipments {

class ShipmentDetailModel;

/// Keeps a window from closing over a shipment whose corrections are not saved: a close of the
/// watched widget that would drop edits asks first whether to save them, drop them or stay.
/// Saving closes the window once the service holds the shipment; a failed save stays open on
/// the detail's error.
class UnsavedChangesGuard final : public QObject
{
    Q_OBJECT
public:
    enum class Answer { save, discard, cancel };
    /// Asks the user; the widget is the one whose close is in question.
    using Question = std::function<Answer(QWidget *)>;

    /// Watches the close events `watched` receives; it ends with `watched`.
    explicit UnsavedChangesGuard(QWidget *watched);
    ~UnsavedChangesGuard() override;
    Q_DISABLE_COPY_MOVE(UnsavedChangesGuard)

    /// Replaces the question dialog (tests answer without one).
    void setQuestion(Question question) { _question = std::move(question); }

    /// The shipment models shown below `root` that hold edits not yet saved.
    [[nodiscard]] static QList<ShipmentDetailModel *> unsavedShipments(QWidget *root);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void saveThenClose(QList<ShipmentDetailModel *> models);

    QPointer<QWidget> _watched;
    Question _question;
    bool _saving = false;
};

} // namespace qor_shipments
