#include "qor_editors/builder/editor_element.h"

#include <qor_editors/core_item_detail.h>
#include <qor_editors/detail/entity_editor.h>
#include <qor_editors/detail_date.h>
#include <qor_editors/detail_qr_code.h>
#include <qor_editors/detail_reference.h>
#include <qor_editors/detail_status.h>
#include <qor_editors/display_list.h>
#include <qor_editors/fixed_fields.h>
#include <qor_editors/fixed_values.h>
#include <qor_editors/optional_fields.h>
#include <qor_editors/select_list.h>
#include <qor_editors/select_values.h>
#include <qor_editors/shipment_summary.h>
#include <qor_editors/template_selector.h>

#include <qor_core_support/enum_names.h>

#include <QHash>

#include <array>

using namespace Qt::StringLiterals;

namespace qor_editors {

namespace {

using Factory = ElementViewFactory;
using Adjust = void (*)(ElementViewArgs &args);

struct ViewEntry
{
    QStringView viewName;
    // Null for a view that a package built on this one registers; where no registration
    // came, the builder puts a PendingElementView there.
    Factory make = nullptr;
    Adjust adjust = nullptr;
};

QWidget *optionalFields(const ElementViewArgs &a, QWidget *parent)
{
    return new OptionalFields(a.element, a.columnCount, parent);
}
QWidget *detailDate(const ElementViewArgs &a, QWidget *parent)
{
    return new DetailDate(a.element, parent);
}
QWidget *entityEditor(const ElementViewArgs &a, QWidget *parent)
{
    return new EntityEditor(a.element, a.columnCount, a.keyPrefix, parent);
}
QWidget *detailQrCode(const ElementViewArgs &a, QWidget *parent)
{
    return new DetailQrCode(a.element, a.startCollapsed, parent);
}
QWidget *detailReference(const ElementViewArgs &a, QWidget *parent)
{
    return new DetailReference(a.element, parent);
}
QWidget *detailStatus(const ElementViewArgs &a, QWidget *parent)
{
    return new DetailStatus(a.keyPrefix, a.element, parent);
}
QWidget *shipmentSummary(const ElementViewArgs &, QWidget *parent)
{
    return new ShipmentSummary(parent);
}
QWidget *templateSelector(const ElementViewArgs &, QWidget *parent)
{
    return new TemplateSelector(parent);
}
QWidget *fixedFields(const ElementViewArgs &a, QWidget *parent)
{
    return new FixedFields(a.element, a.columnCount, a.keyPrefix, a.currency, parent);
}
QWidget *coreItemDetail(const ElementViewArgs &a, QWidget *parent)
{
    return new CoreItemDetail(a.element, parent);
}
QWidget *fixedValues(const ElementViewArgs &a, QWidget *parent)
{
    return new FixedValues(a.element, a.keyPrefix, parent);
}
QWidget *selectValues(const ElementViewArgs &a, QWidget *parent)
{
    return new SelectValues(a.element, a.keyPrefix, parent);
}
QWidget *selectList(const ElementViewArgs &a, QWidget *parent)
{
    return new SelectList(a.element, parent);
}
QWidget *displayList(const ElementViewArgs &a, QWidget *parent)
{
    return new DisplayList(a.element, a.keyPrefix, parent);
}

void currencyFields(ElementViewArgs &args)
{
    args.currency = true;
}

// One entry per element kind. The switch has no default, so a kind added to the enum without a
// view here fails to compile.
ViewEntry entryFor(EditorElements element)
{
    using E = EditorElements;
    switch (element) {
    case E::additionalFields:
        return {u"OptionalFields", &optionalFields};
    case E::attachments:
        return {u"DetailAttachments"};
    case E::cc:
        return {u"DetailCCBuilder"};
    case E::content:
        return {u"DetailContentBuilder", nullptr, [](ElementViewArgs &args) {
                    args.compound = false;
                    args.titleKey = u"editor_element.transaction_content"_s;
                    args.addButtonKey = u"item_contents.button_add_item"_s;
                }};
    case E::compoundItems:
        return {u"DetailContentBuilder", nullptr, [](ElementViewArgs &args) {
                    args.compound = true;
                    args.titleKey = u"editor_element.compound_items"_s;
                    args.addButtonKey = u"editor_element.add_child_item_contents"_s;
                }};
    case E::date:
        return {u"DetailDate", &detailDate};
    case E::addItem:
    case E::addRelation:
        return {u"EntityEditor", &entityEditor};
    case E::log:
        return {u"DetailActivityLog"};
    case E::qr:
        return {u"DetailQrCode", &detailQrCode};
    case E::receiver:
        return {u"ComplexAddress", nullptr, [](ElementViewArgs &args) {
                    args.mainField = EditFields::receiver;
                    args.alternativeField = EditFields::altReceiver;
                }};
    case E::sender:
        return {u"ComplexAddress", nullptr, [](ElementViewArgs &args) {
                    args.mainField = EditFields::sender;
                    args.alternativeField = EditFields::altSender;
                }};
    case E::reference:
        return {u"DetailReference", &detailReference};
    case E::status:
        return {u"DetailStatus", &detailStatus};
    case E::summary:
        return {u"ShipmentSummary", &shipmentSummary};
    case E::templates:
        return {u"TemplateSelector", &templateSelector};
    case E::transporter:
        return {u"SimpleAddress", nullptr, [](ElementViewArgs &args) {
                    args.titleKey = u"editor_element.transporter_company"_s;
                    args.mainField = EditFields::relation;
                }};
    case E::addressInfo:
    case E::details:
    case E::extraFields:
    case E::otherFields:
        return {u"FixedFields", &fixedFields};
    case E::lockedFields:
        return {u"FixedFields", &fixedFields, &currencyFields};
    case E::coreItem:
        return {u"CoreItemDetail", &coreItemDetail};
    case E::customValues:
        return {u"FixedValues", &fixedValues};
    case E::selectValues:
        return {u"SelectValues", &selectValues};
    case E::addresses:
        return {u"DetailAddresses"};
    case E::selectList:
    case E::multiSelectList:
        return {u"SelectList", &selectList};
    }
    // Kinds declared after the last one above.
    return {u"DisplayList", &displayList};
}

const std::array<ViewEntry, enumCount<EditorElements>> &viewTable()
{
    static const auto table = [] {
        std::array<ViewEntry, enumCount<EditorElements>> entries;
        for (EditorElements element : enumValues<EditorElements>())
            entries[std::size_t(element)] = entryFor(element);
        return entries;
    }();
    return table;
}

QHash<QString, ElementViewFactory> &registeredViews()
{
    static QHash<QString, ElementViewFactory> views;
    return views;
}

} // namespace

void registerElementView(const QString &viewName, ElementViewFactory factory)
{
    if (factory)
        registeredViews().insert(viewName, factory);
    else
        registeredViews().remove(viewName);
}

PendingElementView::PendingElementView(
    const QString &viewName, const ElementViewArgs &args, QWidget *parent)
    : QWidget(parent)
    , _args(args)
{
    setObjectName(viewName);
}

PendingElementView::~PendingElementView() = default;

QString editorElementViewName(EditorElements element)
{
    return viewTable()[std::size_t(element)].viewName.toString();
}

QWidget *editorElementBuilder(int columnCount, const QString &keyPrefix, EditorElements element,
    bool startCollapsed, QWidget *parent)
{
    const ViewEntry &entry = viewTable()[std::size_t(element)];
    ElementViewArgs args;
    args.columnCount = std::max(columnCount, 1);
    args.keyPrefix = keyPrefix;
    args.element = element;
    args.startCollapsed = startCollapsed;
    if (entry.adjust)
        entry.adjust(args);
    if (entry.make)
        return entry.make(args, parent);
    const QString viewName = entry.viewName.toString();
    if (const ElementViewFactory registered = registeredViews().value(viewName))
        return registered(args, parent);
    return new PendingElementView(viewName, args, parent);
}

} // namespace qor_editors
