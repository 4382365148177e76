/*
 * Keeps one row and one relations model for each distinct id in the carbon-copy list and brings
 * them in line with that list on refresh. A refresh first drops what is no longer listed, then
 * updates or creates the rest in list order, and at the end stores that order for the next
 * comparison. Changes travel the other way: the callbacks of a relations model call the carbon
 * copies model, whose notification leads back to refresh. A relations model has to be published in
 * its row's scope before the address chooser can appear.
 */
#include "qor_carbon_copies/carbon_copy_list.h"

#include <qor_carbon_copies/carbon_copies_model.h>
#include <qor_carbon_copies/carbon_copy_content.h>
#include <qor_carbon_copies/relation_editor.h>

#include <qor_interfaces/app_data_model_interface.h>
#include <qor_elements/thin_divider.h>
#include <qor_language/translate_in_view.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/themed_label.h>
#include <qor_transaction_relations/relations_model.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_carbon_copies {

using qor_transaction_relations::RelationsModel;

namespace {

// Stands in when no app data is in scope: persistRelation must return a task, and this one
// completes without storing anything.
QCoro::Task<> storeNoRelation(Relation)
{
    co_return;
}

} // namespace

QorCarbonCopy::QorCarbonCopy(
    const QString &id, const QList<Item> &items, bool divider, QWidget *parent)
    : QWidget(parent)
    , _id(id)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(8);
    _relationEditor = new RelationEditor(id, this);
    // The chooser's title lines up with the item headings below it.
    _relationEditor->setContentsMargins(15, 0, 15, 0);
    _selected = new SelectedContent(id, items, this);
    _selected->setContentsMargins(15, 0, 15, 0);
    _available = new AvailableContent(id, items, this);
    _available->setContentsMargins(15, 0, 15, 0);
    _divider = new ThinDivider(this);
    _divider->setVisible(divider);
    column->addWidget(_relationEditor);
    column->addWidget(_selected);
    column->addWidget(_available);
    column->addWidget(_divider);
}

QorCarbonCopy::~QorCarbonCopy() = default;

bool QorCarbonCopy::hasDivider() const
{
    // isHidden tells the divider's own setting, whereas isVisible would also be false while a
    // parent is not shown.
    return !_divider->isHidden();
}

void QorCarbonCopy::update(const QList<Item> &items, bool divider)
{
    _divider->setVisible(divider);
    // setItems refreshes the two item groups by itself, so only the chooser needs an explicit
    // refresh here.
    _selected->setItems(items);
    _available->setItems(items);
    _relationEditor->refresh();
}

void QorCarbonCopy::refresh()
{
    _relationEditor->refresh();
    _selected->refresh();
    _available->refresh();
}

void QorCarbonCopy::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = currentTheme(this);
    QPainter painter(this);
    painter.fillRect(rect(), theme.colorScheme.surfaceTint);
}

QorCarbonCopyList::QorCarbonCopyList(QWidget *parent)
    : QWidget(parent)
{
    Scope::onPlaced(this, [this] { refresh(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _noData = new QWidget(this);
    auto *noDataColumn = new QVBoxLayout(_noData);
    noDataColumn->setContentsMargins(15, 10, 15, 10);
    noDataColumn->setSpacing(4);
    _noDataTitle = makeThemedLabel(_noData);
    _noDataDescription = makeThemedLabel(_noData);
    noDataColumn->addWidget(_noDataTitle);
    noDataColumn->addWidget(_noDataDescription);
    column->addWidget(_noData);
    // The rows have a layout of their own, so a row's index in it can be compared directly with
    // its index in the order, without counting the note or the stretch.
    _rowsLayout = new QVBoxLayout;
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(0);
    column->addLayout(_rowsLayout);
    // Rows keep their own height when the list is given more room than they need.
    column->addStretch(1);
    refresh();
}

QorCarbonCopyList::~QorCarbonCopyList()
{
    // The rows read their relations models until they go, so they go first.
    for (auto &[id, row] : _rows)
        delete row.data();
    // dispose is called while the models still exist; they are freed afterwards, when the map is
    // destroyed with the list.
    for (auto &[id, relations] : _relationsModels)
        relations->dispose();
}

QList<QorCarbonCopy *> QorCarbonCopyList::rows() const
{
    QList<QorCarbonCopy *> ordered;
    // The map sorts its rows by id, so the list order has to come from _order. An id whose row is
    // already gone is left out.
    for (const QString &id : _order) {
        const auto found = _rows.find(id);
        if (found != _rows.end() && found->second)
            ordered.append(found->second);
    }
    return ordered;
}

RelationsModel *QorCarbonCopyList::relationsModel(const QString &id) const
{
    const auto found = _relationsModels.find(id);
    return found == _relationsModels.end() ? nullptr : found->second.get();
}

std::unique_ptr<RelationsModel> QorCarbonCopyList::makeRelationsModel(const QString &id)
{
    // Copied into the callbacks that use it, which find it null and do nothing once the carbon
    // copies model is destroyed.
    const QPointer<CarbonCopiesModel> carbonCopies = _model;
    // The list owns the model, so its callbacks may name the list.
    auto relations = std::make_unique<RelationsModel>(RelationsModel::Host {
        .getRelations =
            [this](bool all) {
                // The app data is looked up on each call and not kept, so there is no pointer here
                // that could outlive it. Without app data the answer is an empty list.
                const auto *appData = Scope::find<AppDataModelInterface>(this);
                return appData ? appData->getRelations(all) : QList<Relation>();
            },
        .persistRelation =
            [this](Relation relation) {
                auto *appData = Scope::find<AppDataModelInterface>(this);
                return appData ? appData->persistRelation(relation) : storeNoRelation(relation);
            },
        .onChange =
            [carbonCopies] {
                if (carbonCopies && carbonCopies->onChange)
                    carbonCopies->onChange();
            },
        .onRemove =
            [carbonCopies, id] {
                if (carbonCopies)
                    carbonCopies->removeCarbonCopy(id);
            },
        .onAddressChange =
            [carbonCopies, id](const BaseAddress &address) {
                if (carbonCopies)
                    carbonCopies->updateAddress(address, id);
            },
    });
    // The model gets its address and edit permission before it is handed out, so none is stored or
    // published without them.
    initRelations(*relations, id);
    return relations;
}

void QorCarbonCopyList::initRelations(RelationsModel &relations, const QString &id)
{
    // _model is used without a test, so this may be called only after refresh has found it.
    const bool canEdit = _model->canEdit();
    relations.initData(BaseAddress::placeholder(), canEdit, true, _model->getMainAddress(id));
    // refresh compares this with the current permission and initialises the model again only when
    // the two differ.
    _relationsCanEdit[id] = canEdit;
}

void QorCarbonCopyList::dropRow(const QString &id)
{
    // The removal may come from inside the row (its delete icon) or from its relations model,
    // both still on the stack: they end on the next turn, the row before its model.
    if (const auto row = _rows.find(id); row != _rows.end()) {
        if (row->second) {
            // Hiding takes the row off the screen at once, although its deletion waits for the
            // event loop.
            row->second->hide();
            row->second->deleteLater();
        }
        _rows.erase(row);
    }
    if (const auto relations = _relationsModels.find(id); relations != _relationsModels.end()) {
        relations->second->dispose();
        // release gives up ownership before the entry is erased. Otherwise the erase would delete
        // the model at once, possibly while one of its callbacks is still running.
        relations->second.release()->deleteLater();
        _relationsModels.erase(relations);
    }
    _relationsCanEdit.erase(id);
}

void QorCarbonCopyList::refresh()
{
    // The watch is requested only while no model is known, so repeated refreshes do not register
    // again. The rows are brought up to date from here.
    if (!_model)
        _model = Scope::watch<CarbonCopiesModel>(this, &QorCarbonCopyList::refresh);
    if (!_model)
        return;

    const AppTheme &theme = currentTheme(this);
    const QList<TransactionCC> carbonCopies = _model->carbonCopies();
    _noData->setVisible(carbonCopies.isEmpty());
    _noDataTitle->setText(translateInView(this, u"carbon_copies.title_no_data"_s, true));
    styleLabel(_noDataTitle, theme.textTheme.titleSmall);
    _noDataDescription->setText(
        translateInView(this, u"carbon_copies.description_no_data"_s, true));
    styleLabel(_noDataDescription, theme.textTheme.titleMedium);

    QList<QString> order;
    for (const TransactionCC &carbonCopy : carbonCopies) {
        // A repeated id gets one row: the ids a, b, a give the order a, b. Rows and relations
        // models are keyed by id, so a second occurrence could not have its own.
        if (!order.contains(carbonCopy.id()))
            order.append(carbonCopy.id());
    }
    // This walks the previous order, so ids that are new in this refresh are not touched. It also
    // ends the relations model of a removed id, so the same id listed again later starts with a
    // fresh one.
    for (const QString &id : std::as_const(_order)) {
        if (!order.contains(id))
            dropRow(id);
    }

    const QList<Item> items = _model->availableItems();
    for (qsizetype index = 0; index < order.size(); ++index) {
        const QString &id = order.at(index);
        const std::optional<TransactionCC> carbonCopy = _model->getCarbonCopy(id);
        const bool divider = carbonCopy && _model->hasVisibleDivider(*carbonCopy);
        // A new id inserts a null pointer here and so takes the creating branch. A row that was
        // destroyed elsewhere takes it too, but finds its relations model still in the map and
        // keeps its choice.
        QPointer<QorCarbonCopy> &row = _rows[id];
        if (row) {
            // The section says whether editing is on only after its first frame, when the rows
            // stand already; a chooser follows that change. Its address is the stored one, so
            // taking it again loses nothing.
            if (_relationsCanEdit[id] != _model->canEdit())
                initRelations(*_relationsModels.at(id), id);
            row->update(items, divider);
        } else {
            if (!_relationsModels.contains(id))
                _relationsModels.emplace(id, makeRelationsModel(id));
            row = new QorCarbonCopy(id, items, divider);
            // The scope gets a plain pointer; the map remains the owner.
            Scope::of(row)->publish<RelationsModel>(_relationsModels.at(id).get());
        }
        // Rows keep their place in the list's order; a moved one is taken out and put back.
        if (_rowsLayout->indexOf(row) != index) {
            // A dropped row can still be in the layout, because its deletion is delayed. With a,
            // b, c and a dropped, b moves to 0 and c to 1, which leaves the hidden a at the end
            // until it is deleted.
            _rowsLayout->removeWidget(row);
            _rowsLayout->insertWidget(int(index), row);
        }
        // While a new row is being constructed it has neither a parent nor a published relations
        // model; this refresh runs once both are in place.
        row->refresh();
    }
    _order = order;
}

} // namespace qor_carbon_copies
