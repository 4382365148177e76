/*
 * Registers the three address views by name, so that an editor can make them from ElementViewArgs.
 * registerTransactionRelationViews() has to run before an editor asks for one of these names.
 */
#include "qor_transaction_relations/register_views.h"

#include <qor_transaction_relations/detail/address.h>
#include <qor_transaction_relations/detail/addresses.h>
#include <qor_transaction_relations/detail/complex_address.h>

#include <qor_editors/builder/editor_element.h>

using namespace Qt::StringLiterals;

namespace qor_transaction_relations {

namespace {

using qor_editors::ElementViewArgs;

// Each field falls back by itself: arguments with only a main field still get the default
// alternative. The receiver element defaults to receiver and altReceiver, and every other element
// to sender and altSender.
QWidget *complexAddress(const ElementViewArgs &args, QWidget *parent)
{
    const bool receiver = args.element == EditorElements::receiver;
    return new ComplexAddress(
        args.mainField.value_or(receiver ? EditFields::receiver : EditFields::sender),
        args.alternativeField.value_or(receiver ? EditFields::altReceiver : EditFields::altSender),
        args.element, args.columnCount, parent);
}

// Without a field in the arguments the view edits EditFields::relation.
QWidget *simpleAddress(const ElementViewArgs &args, QWidget *parent)
{
    return new SimpleAddress(args.titleKey, args.mainField.value_or(EditFields::relation),
        args.element, args.columnCount, parent);
}

QWidget *detailAddresses(const ElementViewArgs &args, QWidget *parent)
{
    return new DetailAddresses(args.element, args.columnCount, parent);
}

} // namespace

void registerTransactionRelationViews()
{
    qor_editors::registerElementView(u"ComplexAddress"_s, &complexAddress);
    qor_editors::registerElementView(u"SimpleAddress"_s, &simpleAddress);
    qor_editors::registerElementView(u"DetailAddresses"_s, &detailAddresses);
}

} // namespace qor_transaction_relations
