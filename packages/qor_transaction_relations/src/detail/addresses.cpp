/*
 * Shows the editor's list of base addresses under a header, each address in a chooser with a
 * RelationsModel of its own, and a button that appends one more. refresh() drives it all: it looks
 * for the editor model, builds the fixed parts once there is one, then refreshes the entries or,
 * when the list differs from the one last shown, makes them all anew. The button only hands the
 * longer list to the editor model; the new entry appears through a later refresh().
 */
#include "qor_transaction_relations/detail/addresses.h"

#include "address_support_p.h"

#include <qor_transaction_relations/qor_relation_detail.h>
#include <qor_transaction_relations/relations_model.h>

#include <qor_editors/editor_button.h>
#include <qor_editors/editor_card.h>
#include <qor_editors/notifier.h>
#include <qor_elements/header_field.h>
#include <qor_entities/company.h>
#include <qor_entities/location.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace qor_transaction_relations {

using namespace address_detail;
using qor_editors::EditorButton;
using qor_editors::QorEditorModel;

namespace {

// One address of the list in a chooser of its own. Nothing chosen here goes back to the editor.
class AddressEntry final : public QWidget
{
public:
    AddressEntry(const BaseAddress &address, QWidget *parent)
        : QWidget(parent)
        , _address(address)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        _model = std::make_unique<RelationsModel>(RelationsModel::Host {
            .getRelations =
                [this](bool all) {
                    // Looked up at each call through this widget's place in the scope; without app
                    // data the entry offers no relations.
                    const auto *appData = Scope::find<AppDataModelInterface>(this);
                    return appData ? appData->getRelations(all) : QList<Relation>();
                },
            .persistRelation = &storeNoRelation,
        });
        // Published before the chooser is made, since EditRelation's constructor gives up for good
        // when it finds no model.
        Scope::of(this)->publish<RelationsModel>(_model.get());
        _model->initData(BaseAddress::placeholder(), true, true, _address);
        _detail
            = makeRelationDetail(u"relation_address"_s, QString(), QMargins(15, 2, 15, 2), this);
        layout->addWidget(_detail);
    }

    ~AddressEntry() override
    {
        // The chooser goes first because its views can still call the model while they are
        // destroyed, as CreateRelation does to end a hold. Left to QWidget's destructor, it would
        // outlive `_model`, which goes with the members before that.
        delete _detail;
        _model->dispose();
    }
    Q_DISABLE_COPY_MOVE(AddressEntry)

    void refresh()
    {
        // The model gets the entry's own address again before the views read from it.
        _model->initData(BaseAddress::placeholder(), true, true, _address);
        refreshRelationDetail(_detail);
    }

    [[nodiscard]] QorRelationDetail *detail() const { return _detail; }

private:
    const BaseAddress _address;
    std::unique_ptr<RelationsModel> _model;
    QorRelationDetail *_detail = nullptr;
};

// Length and order count: two addresses against three differ, and so do the same two swapped. Two
// empty lists are the same, so a first refresh with no addresses makes no entries.
bool sameAddresses(const QList<BaseAddress> &a, const QList<BaseAddress> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
        [](const BaseAddress &x, const BaseAddress &y) { return x.isSameObject(y); });
}

} // namespace

DetailAddresses::DetailAddresses(EditorElements element, int columnCount, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _columnCount(columnCount)
{
    Scope::onPlaced(this, [this] { refresh(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    // May find no editor model yet; the callback registered above then gives refresh() another
    // turn.
    refresh();
}

DetailAddresses::~DetailAddresses() = default;

QList<QorRelationDetail *> DetailAddresses::entries() const
{
    QList<QorRelationDetail *> details;
    // The cast holds because `_entries` is filled from buildEntry(), which makes an AddressEntry.
    for (QWidget *entry : _entries)
        details.append(static_cast<AddressEntry *>(entry)->detail());
    return details;
}

void DetailAddresses::build()
{
    // `_header` doubles as the mark that the fixed parts exist, so refresh() calls this once.
    _header
        = new HeaderField(translate(this, u"communication_preferences_header"_s), nullptr, this);
    layout()->addWidget(_header);

    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    _description = new HeaderField(translate(this, u"relation_addresses_description"_s));
    _description->setContentsMargins(15, 15, 15, 15);
    bodyLayout->addWidget(_description);
    // The entries have a layout of their own inside the card, so entries made later still land
    // between the description and the button.
    _entriesLayout = new QVBoxLayout;
    _entriesLayout->setContentsMargins(0, 0, 0, 0);
    _entriesLayout->setSpacing(0);
    bodyLayout->addLayout(_entriesLayout);
    layout()->addWidget(new qor_editors::EditorCard({body}, nullptr, true, QString(), this));

    _addButton = new EditorButton(
        u"add_base_address"_s, EditFields::addressList, _element, [this] { addBaseAddress(); }, {},
        buttonFillsWidth(_columnCount), this);
    layout()->addWidget(_addButton);
}

void DetailAddresses::addBaseAddress()
{
    if (!_notifier)
        return;
    // Works on a copy and hands the whole list back. Once the editor returns it, it is one longer
    // than `_shownAddresses`, which makes refresh() rebuild the entries.
    QList<BaseAddress> addresses = _notifier->getFieldAddresses(_element);
    addresses.append(BaseAddress(
        Company::fromId(u"100"_s, {.name = u"Dummy company"_s}), Location::placeholder()));
    _notifier->changeFieldAddressesData(_element, addresses);
}

QWidget *DetailAddresses::buildEntry(const BaseAddress &address)
{
    return new AddressEntry(address, this);
}

void DetailAddresses::refresh()
{
    // Asked for only while none is held, since refresh() is itself the callback given to the
    // watch.
    if (!_notifier)
        _notifier = Scope::watch<QorEditorModel>(this, &DetailAddresses::refresh);
    if (!_notifier)
        return;
    if (!_header)
        build();

    _header->setText(translate(this, u"communication_preferences_header"_s));
    _description->setText(translate(this, u"relation_addresses_description"_s));
    const QList<BaseAddress> addresses = _notifier->getFieldAddresses(_element);
    if (sameAddresses(addresses, _shownAddresses)) {
        for (QWidget *entry : std::as_const(_entries))
            static_cast<AddressEntry *>(entry)->refresh();
        return;
    }
    // Deleting a widget also takes it out of its layout. The list is cleared at once so that no
    // dead pointer is left in it.
    qDeleteAll(_entries);
    _entries.clear();
    for (const BaseAddress &address : addresses) {
        QWidget *entry = buildEntry(address);
        _entriesLayout->addWidget(entry);
        _entries.append(entry);
    }
    _shownAddresses = addresses;
}

} // namespace qor_transaction_relations
