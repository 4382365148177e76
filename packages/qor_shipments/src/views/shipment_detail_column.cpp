/*
 * Shows a chosen list of shipment elements in one editor that works on the ShipmentDetailModel in
 * scope. Once that model can be found, start() creates an editor model and a carbon copies model,
 * leaves both to the scope and then builds the editor element. Edits travel from the views through
 * the editor model's callbacks to the shipment, and relations to the app data; a change of the
 * shipment comes back through refresh().
 */
#include "qor_shipments/shipment_detail_column.h"

#include <qor_shipments/shipment_detail_model.h>

#include <qor_carbon_copies/carbon_copies_model.h>
#include <qor_editor_parts/register_views.h>
#include <qor_editors/editor.h>
#include <qor_editors/notifier.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_logs/detail_activity_log.h>
#include <qor_transaction_relations/register_views.h>
#include <view_framework/scope.h>

#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using qor_carbon_copies::CarbonCopiesModel;
using qor_editors::EditorValue;
using qor_editors::QorEditorElement;
using qor_editors::QorEditorModel;

namespace qor_shipments {

namespace {

using E = EditorElements;
using F = EditFields;

void registerElementViews()
{
    // A local static is initialized once per process, so the views are registered a single time
    // however many columns start.
    static const bool registered = [] {
        qor_logs::registerLogViews();
        qor_editor_parts::registerEditorPartViews();
        qor_transaction_relations::registerTransactionRelationViews();
        return true;
    }();
    Q_UNUSED(registered);
}

// The relation is held by the frame, not by the editor's call that hands it over.
QCoro::Task<> persistThrough(QPointer<AppDataModelInterface> appData, Relation relation)
{
    // Without app data the task simply ends, with nothing stored.
    if (appData)
        co_await appData->persistRelation(relation);
}

} // namespace

AvailableItemsLookup::~AvailableItemsLookup() = default;

QorShipmentDetailColumn::QorShipmentDetailColumn(
    const QList<EditorElements> &elements, int columns, bool compact, QWidget *parent)
    : QWidget(parent)
    , _elements(elements)
    , _columns(columns)
    , _compact(compact)
{
    Scope::onPlaced(this, [this] {
        // start() uses the model without a check, for its action key and its change signal, so it
        // waits for a placement where the model can be found.
        if (!_started && parentWidget() && Scope::find<ShipmentDetailModel>(this))
            start();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QorShipmentDetailColumn::~QorShipmentDetailColumn() = default;

void QorShipmentDetailColumn::start()
{
    _started = true;
    registerElementViews();
    QPointer<ShipmentDetailModel> model = Scope::find<ShipmentDetailModel>(this);
    QPointer<AppDataModelInterface> appData = Scope::find<AppDataModelInterface>(this);
    _model = model;

    // The detail model may end before the views below it are gone; every read then answers
    // empty, as the editor's accessors expect.
    auto editor = std::make_unique<QorEditorModel>(QorEditorModel::Host {
        .getCurrentFieldValue
        = [model](E element,
              F field) { return model ? model->getCurrentFieldValue(element, field) : QString(); },
        .getFieldValue
        = [model](E element,
              F field) { return model ? model->getFieldValue(element, field) : EditorValue(); },
        .getFieldChoices =
            [model](E element, F field) {
                if (!model)
                    return QList<DataValue>();
                // This is the same read as getFieldValue, narrowed to choices. get_if gives null
                // instead of throwing when the value is of another type, so a field holding, say,
                // a list of item contents answers with no choices.
                const EditorValue value = model->getFieldValue(element, field);
                const auto *choices = std::get_if<QList<DataValue>>(&value);
                return choices ? *choices : QList<DataValue>();
            },
        .getPreviousFieldValue
        = [model](E element,
              F field) { return model ? model->getPreviousFieldValue(element, field) : QString(); },
        .getRelations
        = [appData](bool all) { return appData ? appData->getRelations(all) : QList<Relation>(); },
        .hasHistory
        = [model](E element, F field) { return model && model->hasHistory(element, field); },
        .isEditingField
        = [model](E element, F field) { return model && model->isEditingField(element, field); },
        .isDefaultField
        = [model](E element, F field) { return model && model->isDefaultField(element, field); },
        .isVisibleContent
        = [model](E element) { return model && model->isVisibleContent(element); },
        .persistRelation
        = [appData](Relation relation) { return persistThrough(appData, std::move(relation)); },
        .storeElementToMap = [](E) {},
        .setFieldValue =
            [model](E element, F field, const EditorValue &value) {
                // A write that arrives after the model has gone is dropped.
                if (model)
                    model->setFieldValue(element, field, value);
            },
        .toggleField =
            [model](E element, F field) {
                if (model)
                    model->toggleField(element, field);
            },
    });
    // Ownership moves to the scope, and the pointer that comes back is what the carbon copies
    // callbacks below are built on, so this has to come first.
    _editorModel = Scope::of(this)->own(std::move(editor));

    QPointer<QorEditorModel> editorModel = _editorModel;
    // The list of copies is read from the editor model and written back to its cc field, so it
    // takes the same way to the shipment as other edits. The items on offer are worked out anew at
    // each call.
    auto carbonCopies = std::make_unique<CarbonCopiesModel>(
        [editorModel] {
            return editorModel ? editorModel->getFieldCCData() : QList<TransactionCC>();
        },
        [this] { return availableItems(); },
        [editorModel](const QList<TransactionCC> &list) {
            if (editorModel)
                editorModel->setFieldValue(E::cc, F::cc, list);
        },
        [editorModel] {
            if (editorModel)
                editorModel->focusOnElement(E::cc);
        });
    _carbonCopies = Scope::of(this)->own(std::move(carbonCopies));

    // The text fields and elements are set before the editor element is created, so its views meet
    // an editor model that is already filled.
    _editorModel->setTextFields(ShipmentDetailModel::shipmentOptionalFields());
    _editorModel->setEditorElements(_elements);

    _element = new QorEditorElement(
        _elements, E::date, model->actionKey(), _columns, u"shipment_"_s, _compact, this);
    layout()->addWidget(_element);
    // Connected last, so _element exists by the time a change calls refresh(). With this as the
    // receiver, the connection ends together with the column.
    connect(model, &ChangeNotifier::changed, this, &QorShipmentDetailColumn::refresh);
}

void QorShipmentDetailColumn::refresh()
{
    // Neither model belongs to this column, so either may be gone when a change arrives.
    if (!_model || !_editorModel)
        return;
    _element->setSwitchKey(_model->actionKey());
    // The element views follow the editor model; the shipment's change reaches them through it.
    _editorModel->notifyListeners();
}

QList<Item> QorShipmentDetailColumn::availableItems() const
{
    // A lookup in scope, such as the one publishItemContents() places there, wins over the
    // shipment's own lines.
    if (const auto *lookup = Scope::find<AvailableItemsLookup>(this))
        return lookup->getUniqueItems();
    QList<Item> items;
    if (!_editorModel)
        return items;
    // Each item is kept at its first mention, in line order: lines for items a, b, a give a, b.
    // Items count as the same when their ids match, whatever else differs.
    QSet<QString> seen;
    for (const ItemContents &line : _editorModel->buildContentList(E::content)) {
        const Item &item = line.item();
        if (!seen.contains(item.id())) {
            seen.insert(item.id());
            items.append(item);
        }
    }
    return items;
}

} // namespace qor_shipments
