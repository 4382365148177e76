/*
 * Binds the content, carbon-copy and attachment views to the names under which the editor package
 * can create them. registerEditorPartViews has to run before an element using one of these names
 * is built. The factories pass on just the arguments their view takes, and each returned widget
 * belongs to the parent it was given.
 */
#include "qor_editor_parts/register_views.h"

#include <qor_editor_parts/detail_attachments.h>
#include <qor_editor_parts/detail_cc_builder.h>
#include <qor_editor_parts/detail_content_builder.h>

#include <qor_editors/builder/editor_element.h>

using namespace Qt::StringLiterals;
using qor_editors::ElementViewArgs;

namespace qor_editor_parts {

namespace {

QWidget *makeContent(const ElementViewArgs &args, QWidget *parent)
{
    return new DetailContentBuilder(
        args.columnCount, args.compound, args.titleKey, args.addButtonKey, parent);
}

QWidget *makeCarbonCopies(const ElementViewArgs &args, QWidget *parent)
{
    return new DetailCCBuilder(args.columnCount, parent);
}

QWidget *makeAttachments(const ElementViewArgs &args, QWidget *parent)
{
    // The empty second argument leaves the upload function unset; tests pass their own there.
    return new DetailAttachments(args.element, {}, parent);
}

} // namespace

void registerEditorPartViews()
{
    qor_editors::registerElementView(u"DetailContentBuilder"_s, &makeContent);
    qor_editors::registerElementView(u"DetailCCBuilder"_s, &makeCarbonCopies);
    qor_editors::registerElementView(u"DetailAttachments"_s, &makeAttachments);
}

} // namespace qor_editor_parts
