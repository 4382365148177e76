#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_entities/entity_enums.h>

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

struct ColorScheme;
class QorActionButtonsColumn;
class SetTemplateNameDialog;

namespace qor_shipments {

class ShipmentActionContext;
class ShipmentDetailModel;

/// The translation key of an action's button: "shipment.action_button_" and the action's name,
/// with "_new", "_draft" or "_dispute" where the shipment's state gives the button another
/// meaning (a save that creates, a delete that discards a draft, a save that disputes).
[[nodiscard]] QString actionLabelKey(
    TransactionActions action, bool isNew, TransactionStatuses status);

struct ActionColors
{
    QColor background;
    QColor text;
    QColor border;
};

/// The colours of an action's button from the theme's scheme.
[[nodiscard]] ActionColors actionColors(
    TransactionActions action, TransactionStatuses status, const ColorScheme &scheme);

/// The icon name of an action's button; a disallowed action shows the do-not-disturb sign.
[[nodiscard]] QString actionIconName(
    TransactionActions action, bool allowed, bool isNew, TransactionStatuses status);

/// The shipment's action buttons under the detail: the actions the detail model offers, with
/// their labels, colours and icons, and what a press does. It finds the shipment detail model,
/// the language model and the application settings above it, and follows the detail model and
/// the settings.
class ActionButtonsColumn final : public QWidget
{
    Q_OBJECT
public:
    explicit ActionButtonsColumn(QWidget *parent = nullptr);
    ~ActionButtonsColumn() override;
    Q_DISABLE_COPY_MOVE(ActionButtonsColumn)

    void refresh();

    [[nodiscard]] QorActionButtonsColumn *buttons() const { return _buttons; }
    /// The template-name dialog while it is open.
    [[nodiscard]] SetTemplateNameDialog *templateDialog() const;

private:
    void start();
    void press(const QString &name);
    void openTemplateDialog();
    [[nodiscard]] QString label(const QString &name) const;
    [[nodiscard]] ActionColors colors(const QString &name) const;

    bool _started = false;
    QPointer<ShipmentDetailModel> _model;
    std::unique_ptr<ShipmentActionContext> _context;
    QorActionButtonsColumn *_buttons = nullptr;
    QPointer<SetTemplateNameDialog> _dialog;
};

} // namespace qor_shipments
