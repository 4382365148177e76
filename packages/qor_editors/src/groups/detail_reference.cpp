/*
 * Shows the qord of an element's reference under a description, in a card without a visible
 * header. Each refresh that finds the model reads the reference anew, building the card first if
 * there is none, and shows or hides it by whether the qord is empty.
 */
#include <qor_editors/detail_reference.h>

#include "editor_model_watch_p.h"
#include "group_parts_p.h"

#include <qor_editors/notifier.h>
#include <qor_language/translate_in_view.h>
#include <qor_themes/themed_label.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_editors {

using namespace groups_detail;

DetailReference::DetailReference(EditorElements element, QWidget *parent)
    : QWidget(parent)
    , _element(element)
{
    startGroupView(this);
}

DetailReference::~DetailReference() = default;

void DetailReference::build()
{
    auto *body = new QWidget;
    auto *rows = makeColumn(body);
    _description = makeThemedLabel(nullptr, 1);
    _qord = makeThemedLabel(nullptr, 1);
    _qord->setContentsMargins(0, 5, 0, 5);
    rows->addWidget(_description);
    rows->addWidget(_qord);
    // The card keeps its title for whoever reads the tree, but never shows it.
    _card
        = makeCard(body, true, translateInView(this, u"editor_element.company_reference"_s, true));
    layout()->addWidget(_card);
}

void DetailReference::refresh()
{
    if (!watchEditorModelAndBuild(this, _model, _card, &DetailReference::build))
        return;

    const TransactionReference reference = _model->getFieldReferenceData(_element);
    // Only the card is hidden, not the view or its labels. The labels are still filled below, and
    // a later refresh with a qord brings the same card back.
    _card->setVisible(!reference.qord().isEmpty());
    const AppTheme &theme = currentTheme(this);
    _description->setText(translateInView(this, u"editor_element.reference_description"_s, true));
    styleLabel(_description, theme.textTheme.titleSmall);
    _qord->setText(reference.qord());
    styleLabel(_qord, theme.textTheme.displayMedium);
}

} // namespace qor_editors
