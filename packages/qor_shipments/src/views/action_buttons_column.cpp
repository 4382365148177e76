/*
 * Shows buttons for what can be done with the shipment in scope and runs the one pressed. The free
 * functions turn an action, the shipment's status and whether it is new into a label key, colours
 * and an icon; the widget hands them to a generic button column through callbacks in which actions
 * travel as enum names. The model is looked up in start(), once the widget has a parent, and its
 * changes then lead to refresh(). A pressed action runs detached, with its failure logged here.
 */
#include "qor_shipments/action_buttons_column.h"

#include "../shipments_log_p.h"

#include <qor_shipments/shipment_detail_model.h>
#include <qor_transactions/transaction_field_mappers.h>

#include <qor_buttons/action_buttons_column.h>
#include <qor_core_support/detach.h>
#include <qor_core_support/enum_names.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_language/qor_language.h>
#include <qor_modals/set_template_name_dialog.h>
#include <qor_themes/app_theme.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_shipments {

namespace {

using A = TransactionActions;
using S = TransactionStatuses;

constexpr int kDurationMs = 300;
constexpr int kButtonHeight = 65;
constexpr QRgb kGreen = 0xFF4CAF50;

// Leaves the page through the navigator the column is shown in; without one there is no page
// to leave.
class NavigatorContext final : public ShipmentActionContext
{
public:
    explicit NavigatorContext(QWidget *view)
        : _view(view)
    { }

    void closeCurrentPage() override
    {
        // The walk begins at the view itself and stops at the nearest navigator, so with nested
        // navigators only the innermost one pops a page.
        for (QWidget *widget = _view; widget; widget = widget->parentWidget()) {
            if (auto *navigator = qobject_cast<Navigator *>(widget)) {
                navigator->pop();
                return;
            }
        }
    }

private:
    QPointer<QWidget> _view;
};

// Rethrowing is how the type behind an exception_ptr is reached; the second handler takes whatever
// does not derive from std::exception. The pointer must not be null.
void logFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        qCWarning(lcShipments) << "action failed:" << failure.what();
    } catch (...) {
        qCWarning(lcShipments) << "action failed";
    }
}

} // namespace

QString actionLabelKey(TransactionActions action, bool isNew, TransactionStatuses status)
{
    QString key = u"shipment.action_button_"_s + enumName(action);
    // The order of the tests matters, as being new wins over the status. Saving a new shipment
    // gives "shipment.action_button_save_new" even when it is drafted, saving a stored draft ends
    // in "_save_draft", saving a created one keeps the bare "_save", and saving in another status
    // ends in "_save_dispute".
    if (isNew && (action == A::draft || action == A::save))
        key += u"_new"_s;
    else if (status == S::drafted && (action == A::delete_ || action == A::save))
        key += u"_draft"_s;
    else if ((action == A::save && status != S::created)
        || (action == A::correct && status == S::disputed))
        key += u"_dispute"_s;
    return key;
}

ActionColors actionColors(
    TransactionActions action, TransactionStatuses status, const ColorScheme &scheme)
{
    // A scheme may leave surfaceTint unset, which shows as an invalid colour; primary then takes
    // its place.
    const QColor tint = scheme.surfaceTint.isValid() ? scheme.surfaceTint : scheme.primary;
    const QColor green = QColor::fromRgba(kGreen);
    switch (action) {
    case A::delete_:
        return {scheme.error, scheme.onError, scheme.error};
    case A::correct:
        // Correct is normally drawn inverted, primary on onPrimary. On a disputed shipment it is
        // filled with primary instead, and its border takes the text colour.
        if (status == S::disputed)
            return {scheme.primary, scheme.onPrimary, scheme.onPrimary};
        return {scheme.onPrimary, scheme.primary, scheme.primary};
    case A::complete:
    case A::confirm:
    case A::approve:
        return {green, scheme.onPrimary, green};
    case A::decline:
        return {tint, scheme.error, scheme.error};
    case A::cancel:
    case A::createTemplate:
    case A::draft:
    case A::back:
        return {tint, scheme.primary, scheme.primary};
    // These share the filled colours returned after the switch. They are listed rather than caught
    // by a default label so that the compiler can warn when an action is added without a case.
    case A::createReturn:
    case A::save:
    case A::transit:
    case A::accept:
    case A::recreate:
        break;
    }
    return {scheme.primary, scheme.onPrimary, scheme.primary};
}

QString actionIconName(
    TransactionActions action, bool allowed, bool isNew, TransactionStatuses status)
{
    // Tested before the action, so whatever is not allowed shows the same icon.
    if (!allowed)
        return u"do_not_disturb"_s;
    switch (action) {
    case A::delete_:
        return u"delete_outline"_s;
    case A::createReturn:
        return u"keyboard_return"_s;
    case A::correct:
        return u"edit"_s;
    case A::cancel:
        return u"undo"_s;
    case A::save:
        // The icon follows the label key: sending for a new or drafted shipment, plain saving for
        // a created one, and a warning in the statuses whose save key ends in "_dispute".
        if (isNew || status == S::drafted)
            return u"send"_s;
        return status == S::created ? u"save"_s : u"warning_amber"_s;
    case A::transit:
        return u"local_shipping"_s;
    case A::complete:
        return u"check_box"_s;
    case A::confirm:
    case A::approve:
    case A::accept:
        return u"check"_s;
    case A::decline:
        return u"cancel_schedule_send"_s;
    case A::createTemplate:
        return u"content_copy"_s;
    case A::recreate:
        return u"redo"_s;
    case A::draft:
        return u"save"_s;
    case A::back:
        return u"arrow_back"_s;
    }
    return {};
}

ActionButtonsColumn::ActionButtonsColumn(QWidget *parent)
    : QWidget(parent)
    , _context(std::make_unique<NavigatorContext>(this))
{
    // The flag makes start() run once however often this is called, and the parent check puts it
    // off while the widget stands alone.
    Scope::onPlaced(this, [this] {
        if (!_started && parentWidget())
            start();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QorActionButtonsColumn::Callbacks callbacks;
    callbacks.actions = [this](bool expanded) {
        QStringList names;
        // Without a model the list stays empty, so no action is offered.
        if (_model) {
            for (A action : _model->getAvailableActions(expanded))
                names << enumName(action);
        }
        return names;
    };
    callbacks.enabled
        = [this](const QString &name) { return _model && _model->canDoAction(nameToAction(name)); };
    callbacks.label = [this](const QString &name) { return label(name); };
    callbacks.backgroundColor = [this](const QString &name) { return colors(name).background; };
    callbacks.foregroundColor = [this](const QString &name) { return colors(name).text; };
    callbacks.borderColor = [this](const QString &name) { return colors(name).border; };
    callbacks.icon = [this](const QString &name) {
        if (!_model)
            return QString();
        const A action = nameToAction(name);
        return actionIconName(
            action, _model->canDoAction(action), _model->isNew(), _model->transaction().status());
    };
    // Only the action the model names as its main one is marked to stay expanded; without a model
    // none is.
    callbacks.keepExpanded = [this](const QString &name) {
        return _model && nameToAction(name) == _model->mainAction();
    };
    callbacks.press = [this](const QString &name) { press(name); };
    _buttons = new QorActionButtonsColumn(std::move(callbacks), kDurationMs, kButtonHeight, this);
    layout->addWidget(_buttons);
}

ActionButtonsColumn::~ActionButtonsColumn() = default;

SetTemplateNameDialog *ActionButtonsColumn::templateDialog() const
{
    return _dialog;
}

void ActionButtonsColumn::start()
{
    _started = true;
    _model = Scope::watch<ShipmentDetailModel>(this, &ActionButtonsColumn::refresh);
    // The settings pointer is not kept, because nothing here reads the settings; they are watched
    // only so that a change in them refreshes the buttons.
    Scope::watch<AppSettingsModelInterface>(this, &ActionButtonsColumn::refresh);
    refresh();
}

void ActionButtonsColumn::refresh()
{
    _buttons->refresh();
}

QString ActionButtonsColumn::label(const QString &name) const
{
    // Without a model there is no status to choose a key by, so the plain enum name is shown.
    if (!_model)
        return name;
    const QString key
        = actionLabelKey(nameToAction(name), _model->isNew(), _model->transaction().status());
    // Without a language model the key itself becomes the label, neither translated nor
    // capitalized.
    if (const auto *language = Scope::find<LanguageModel>(this))
        return language->translate(key, {.capitalize = true});
    return key;
}

ActionColors ActionButtonsColumn::colors(const QString &name) const
{
    // The status matters only to the correct action, and there only when disputed, so drafted is a
    // neutral choice while there is no model.
    const S status = _model ? _model->transaction().status() : S::drafted;
    return actionColors(nameToAction(name), status, currentTheme(this).colorScheme);
}

void ActionButtonsColumn::press(const QString &name)
{
    if (!_model)
        return;
    const A action = nameToAction(name);
    // A template needs a name first, so this action does not go through executeAction(); the
    // dialog's callback calls createTemplate() instead.
    if (action == A::createTemplate) {
        openTemplateDialog();
        return;
    }
    // A press is a slot: the action's failure is logged here and shown by the model's error
    // state, never thrown back into the event loop.
    detach(_model->executeAction(action, _context.get()), &logFailure);
}

void ActionButtonsColumn::openTemplateDialog()
{
    if (_dialog)
        return;
    // The dialog is given the window and not this column, so it may outlast both the column and
    // the model. Its callback therefore captures a guarded model pointer and never touches this.
    QPointer<ShipmentDetailModel> model = _model;
    auto *dialog = new SetTemplateNameDialog(
        QString(),
        [model](const QString &name) {
            if (model)
                detach(model->createTemplate(name), &logFailure);
        },
        window());
    // open() returns at once, so the dialog has to live on the heap and delete itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    _dialog = dialog;
    dialog->open();
}

} // namespace qor_shipments
