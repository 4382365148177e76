/*
 * Shows an element's fields as text elements in rows of a set number of columns, or a message when
 * there are none. Each refresh that finds the model renews the message's text and style, but
 * touches the fields only when their list changed. Elements of fields that remain are kept through
 * such a change, and only the rows around them are made anew.
 */
#include <qor_editors/fixed_fields.h>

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

FixedFields::FixedFields(EditorElements element, int columnCount, const QString &keyPrefix,
    bool currency, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _columnCount(std::max(columnCount, 1))
    , _keyPrefix(keyPrefix)
    , _currency(currency)
{
    startGroupView(this);
}

FixedFields::~FixedFields() = default;

QWidget *FixedFields::fieldElement(EditFields field) const
{
    return findFieldElement(_elements, field);
}

void FixedFields::build()
{
    _body = new QWidget;
    _rows = makeColumn(_body);
    // A child of the body from the start but in no row, so it stays hidden until an empty field
    // list puts it there.
    _noContent = makeThemedLabel(_body);
    _noContent->hide();
    const bool hideHeader = !_model->showElementHeader(_element);
    const QString title
        = translateInView(this, elementKey(_keyPrefix, _element, u"_details"_s), true);
    _card = makeCard(_body, hideHeader, title);
    layout()->addWidget(_card);
}

void FixedFields::refresh()
{
    if (!watchEditorModelAndBuild(this, _model, _card, &FixedFields::build))
        return;

    _noContent->setText(translateInView(
        this, u"editor_element."_s + _keyPrefix + u"fixed_fields_no_content"_s, true));
    styleLabel(_noContent, currentTheme(this).textTheme.titleMedium);

    const QList<EditFields> fields = _model->getElementFields(_element);
    // Without the flag, an empty list on the first pass would equal the empty _fields, and the
    // message would never be laid out.
    if (_laidOut && fields == _fields)
        return;
    _fields = fields;
    _laidOut = true;

    QList<QWidget *> items = keepFieldElements(_elements, fields, [this](EditFields field) {
        QWidget *element = makeTextElement(_element, field,
            translateInView(this, fieldKey(_keyPrefix, _element, field), true), _currency);
        element->setParent(_body);
        return element;
    });
    if (items.isEmpty())
        items.append(_noContent);
    else
        _noContent->hide();
    // The message gets one column, hence the full width. Fields keep their column width in a short
    // row: with three columns and four fields, the fourth takes a third and the spacer the rest.
    layOutRows(_rows, items, items.first() == _noContent ? 1 : _columnCount, true);
}

} // namespace qor_editors
