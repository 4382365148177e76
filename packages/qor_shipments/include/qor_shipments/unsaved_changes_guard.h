#pragma once

#include <QCoro/QCoroTask>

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
///
/// Every other way out of such a shipment (a back, another page, another shipment shown in its
/// place) asks the same question through settleBeforeLeaving() before it drops the editor.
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

    /// Before a way out that would drop the unsaved shipments below `root`: asks as a close
    /// does (the question of the guard watching `root`'s window, else the dialog). Save stores
    /// them and yields true once the service has every one (false on a failed save, which
    /// shows on the detail); discard drops the edits and yields true; cancel yields false and
    /// leaves them as they are. True at once when nothing is unsaved.
    [[nodiscard]] static QCoro::Task<bool> settleBeforeLeaving(QWidget *root);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] static UnsavedChangesGuard *watching(QWidget *widget);
    [[nodiscard]] Answer ask(QWidget *parent, bool closing) const;
    void saveThenClose(QList<ShipmentDetailModel *> models);

    QPointer<QWidget> _watched;
    Question _question;
    bool _saving = false;
};

} // namespace qor_shipments
