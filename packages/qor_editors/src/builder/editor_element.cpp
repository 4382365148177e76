#include "qor_editors/builder/editor_element.h"

#include <qor_core_support/enum_names.h>

#include <array>

using namespace Qt::StringLiterals;

namespace qor_editors {

namespace {

using Factory = QWidget *(*)(const ElementViewArgs &args, QWidget *parent);
using Adjust = void (*)(ElementViewArgs &args);

struct ViewEntry
{
    QStringView viewName;
    // Null while the view is not written yet: the builder puts a PendingElementView there.
    Factory make = nullptr;
    Adjust adjust = nullptr;
};

// One entry per element kind. The switch has no default, so a kind added to the enum without a
// view here fails to compile.
ViewEntry entryFor(EditorElements element)
{
    using E = EditorElements;
    switch (element) {
    case E::additionalFields:
        return {u"OptionalFields"};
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
        return {u"DetailDate"};
    case E::addItem:
    case E::addRelation:
        return {u"EntityEditor"};
    case E::log:
        return {u"DetailActivityLog"};
    case E::qr:
        return {u"DetailQrCode"};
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
        return {u"DetailReference"};
    case E::status:
        return {u"DetailStatus"};
    case E::summary:
        return {u"ShipmentSummary"};
    case E::templates:
        return {u"TemplateSelector"};
    case E::transporter:
        return {u"SimpleAddress", nullptr, [](ElementViewArgs &args) {
                    args.titleKey = u"editor_element.transporter_company"_s;
                    args.mainField = EditFields::relation;
                }};
    case E::addressInfo:
    case E::details:
    case E::extraFields:
    case E::otherFields:
        return {u"FixedFields"};
    case E::lockedFields:
        return {u"FixedFields", nullptr, [](ElementViewArgs &args) { args.currency = true; }};
    case E::coreItem:
        return {u"CoreItemDetail"};
    case E::customValues:
        return {u"FixedValues"};
    case E::selectValues:
        return {u"SelectValues"};
    case E::addresses:
        return {u"DetailAddresses"};
    case E::selectList:
    case E::multiSelectList:
        return {u"SelectList"};
    }
    // Kinds declared after the last one above.
    return {u"DisplayList"};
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

} // namespace

PendingElementView::PendingElementView(const QString &viewName, const ElementViewArgs &args,
    QWidget *parent)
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
    return new PendingElementView(entry.viewName.toString(), args, parent);
}

} // namespace qor_editors
