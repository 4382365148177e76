/*
 * Shows the choices of several fields in one card, as a section per field with an underlined label
 * above a list without tick boxes. Each refresh that finds the model updates the sections of
 * fields still listed, makes those that are new and discards the rest. The layout is redone only
 * when the fields or their order change, while labels, colours and choices are brought up to date
 * each time.
 */
#include <qor_editors/display_list.h>

#include "choice_list_p.h"
#include "editor_model_watch_p.h"
#include "group_parts_p.h"

#include <qor_editors/notifier.h>
#include <qor_language/translate_in_view.h>
#include <qor_themes/themed_label.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <QFrame>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_editors {

using namespace groups_detail;

DisplayList::DisplayList(EditorElements element, const QString &keyPrefix, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _keyPrefix(keyPrefix)
{
    startGroupView(this);
}

DisplayList::~DisplayList() = default;

groups_detail::ChoiceListView *DisplayList::fieldList(EditFields field) const
{
    // A lookup by find leaves the map as it is; operator[] would add an empty section for a field
    // that is not shown.
    const auto found = _sectionByField.find(field);
    return found == _sectionByField.end() ? nullptr : found->second.list;
}

ElidingLabel *DisplayList::fieldLabel(EditFields field) const
{
    const auto found = _sectionByField.find(field);
    return found == _sectionByField.end() ? nullptr : found->second.label;
}

void DisplayList::build()
{
    auto *body = new QWidget;
    _sections = makeColumn(body);
    _title = translateInView(this, elementKey(_keyPrefix, _element, u"_title"_s), false);
    _card = makeCard(body, false, _title);
    layout()->addWidget(_card);
}

void DisplayList::refresh()
{
    if (!watchEditorModelAndBuild(this, _model, _card, &DisplayList::build))
        return;

    const AppTheme &theme = currentTheme(this);
    const QList<EditFields> fields = _model->getElementFields(_element);
    std::map<EditFields, Section> kept;
    for (EditFields field : fields) {
        Section section;
        // A section is reused only while its box still exists; otherwise a fresh one is made
        // below.
        if (const auto found = _sectionByField.find(field);
            found != _sectionByField.end() && found->second.box)
            section = found->second;
        if (!section.box) {
            section.box = new QWidget;
            auto *column = makeColumn(section.box);
            auto *underline = new QFrame;
            // The name serves twice: refresh finds the frame by it, and the style rule is bound to
            // it. A QLabel is a QFrame as well, so a rule for plain QFrame could underline the
            // label inside too.
            underline->setObjectName(u"fieldLabelLine"_s);
            auto *lineColumn = makeColumn(underline);
            section.label = makeThemedLabel(nullptr, 1);
            lineColumn->addWidget(section.label);
            column->addWidget(underline);
            section.list = new ChoiceListView(false);
            column->addWidget(section.list);
        }
        section.label->setText(translateInView(this, fieldKey(_keyPrefix, _element, field), true));
        styleLabel(section.label, theme.textTheme.titleSmall);
        section.box->findChild<QFrame *>(u"fieldLabelLine"_s)
            ->setStyleSheet(
                u"QFrame#fieldLabelLine { border: none; border-bottom: 1px solid %1; }"_s.arg(
                    theme.primaryColor.name(QColor::HexArgb)));
        section.list->setChoices(_model->getFieldChoices(_element, field));
        kept[field] = section;
    }
    for (auto &[field, section] : _sectionByField) {
        // Hidden at once because deleteLater waits for the event loop, and the old section would
        // stay visible until then.
        if (section.box && !kept.contains(field)) {
            section.box->hide();
            section.box->deleteLater();
        }
    }
    // Placed after the loop that needs the old sections and before the layout, which looks its
    // boxes up in the new ones.
    _sectionByField = std::move(kept);

    // The comparison includes order, so two swapped fields are laid out again. The flag covers the
    // first pass, when an empty list would otherwise look already done.
    if (_laidOut && fields == _fields)
        return;
    _fields = fields;
    _laidOut = true;
    // This takes the boxes out without deleting them, so kept sections can go back in the new
    // order.
    clearLayout(_sections);
    for (EditFields field : fields) {
        _sections->addWidget(_sectionByField[field].box);
        _sectionByField[field].box->show();
    }
}

} // namespace qor_editors
