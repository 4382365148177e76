/*
 * Holds, for one editor element, a map from each edit field to its box, label and choice list,
 * next to a guarded pointer to the editor model.
 */
#pragma once

#include <qor_constants/qor_constants.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>

class ElidingLabel;
class QVBoxLayout;

namespace qor_editors {

class QorEditorModel;
namespace groups_detail {
class ChoiceListView;
}

/// Read-only lists of each field's choices under the field's label; the view of every element
/// kind without one of its own.
class DisplayList final : public QWidget
{
    Q_OBJECT
public:
    DisplayList(EditorElements element, const QString &keyPrefix, QWidget *parent = nullptr);
    ~DisplayList() override;
    Q_DISABLE_COPY_MOVE(DisplayList)

    void refresh();

    [[nodiscard]] QWidget *card() const { return _card; }
    [[nodiscard]] QString title() const { return _title; }
    [[nodiscard]] groups_detail::ChoiceListView *fieldList(EditFields field) const;
    [[nodiscard]] ElidingLabel *fieldLabel(EditFields field) const;

private:
    struct Section
    {
        // Turns null by itself once the box is destroyed; the plain label and list pointers below
        // do not, so only this member can reveal a deleted widget.
        QPointer<QWidget> box;
        ElidingLabel *label = nullptr;
        groups_detail::ChoiceListView *list = nullptr;
    };
    void build();

    const EditorElements _element;
    const QString _keyPrefix;
    QPointer<QorEditorModel> _model;
    QString _title;
    QWidget *_card = nullptr;
    QVBoxLayout *_sections = nullptr;
    QList<EditFields> _fields;
    // An empty `_fields` alone cannot tell "not laid out yet" from "laid out with no fields".
    bool _laidOut = false;
    // Iterates by enum value, not in `_fields` order, and holds at most one section per field.
    std::map<EditFields, Section> _sectionByField;
};

} // namespace qor_editors
