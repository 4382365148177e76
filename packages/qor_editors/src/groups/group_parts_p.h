#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>

#include <map>

class QBoxLayout;
class QLayout;
class QVBoxLayout;
class QWidget;

namespace qor_editors::groups_detail {

/// "editor_element." + prefix + element name + suffix.
[[nodiscard]] QString elementKey(
    const QString &prefix, EditorElements element, const QString &suffix);
/// "editor_element." + prefix + element name + "_" + field name.
[[nodiscard]] QString fieldKey(const QString &prefix, EditorElements element, EditFields field);

/// A column with the given margins and no spacing of its own.
[[nodiscard]] QVBoxLayout *makeColumn(QWidget *owner, const QMargins &margins = {});

/// Empties a layout without deleting the widgets it held; nested layouts go.
void clearLayout(QLayout *layout);

/// The room a text element keeps after its field. Views that put bare detail bodies side by side
/// leave it between them, or the bodies' labels and underlines run together into one.
inline constexpr int bareBodyGap = 20;

/// Lays `items` out in `column` as rows of `columnCount` (spacers per packFieldRows), `gap` apart
/// within a row. The widgets stay the same objects; only the row layouts are made anew.
void layOutRows(QVBoxLayout *column, const QList<QWidget *> &items, int columnCount,
    bool withSpacers, int gap = 0);

/// The elements a group shows, one per field.
template<typename Element>
using FieldElements = std::map<EditFields, QPointer<Element>>;

/// The element `elements` holds for `field`, or null.
template<typename Element>
[[nodiscard]] Element *findFieldElement(const FieldElements<Element> &elements, EditFields field)
{
    const auto found = elements.find(field);
    return found == elements.end() ? nullptr : found->second.data();
}

/// The elements for `fields` in their order. A field `elements` already has keeps its element,
/// and with it what is typed and the focus; `make` makes the others. The elements of fields no
/// longer listed are hidden and deleted; `elements` holds the new set afterwards. `make` takes
/// the field and returns the new `Element *`.
template<typename Element, typename Make>
[[nodiscard]] QList<QWidget *> keepFieldElements(
    FieldElements<Element> &elements, const QList<EditFields> &fields, const Make &make)
{
    FieldElements<Element> kept;
    QList<QWidget *> items;
    for (EditFields field : fields) {
        QPointer<Element> element = findFieldElement(elements, field);
        if (!element)
            element = make(field);
        kept[field] = element;
        items.append(element);
    }
    for (auto &[field, element] : elements) {
        if (element && !kept.contains(field)) {
            element->hide();
            element->deleteLater();
        }
    }
    elements = std::move(kept);
    return items;
}

/// One row of a laid-out column as a test or a screenshot reads it back.
struct RowShape
{
    QList<QWidget *> items;
    int spacer = 0;
};
[[nodiscard]] QList<RowShape> rowShapes(QLayout *column);

// The blocks of the editor's element views that every group card is made of.
/// The element card holding `body` (owned by the card from now on) under its title.
[[nodiscard]] QWidget *makeCard(QWidget *body, bool hideHeader, const QString &title);
[[nodiscard]] QWidget *makeTextElement(
    EditorElements element, EditFields field, const QString &label, bool currency);
[[nodiscard]] QWidget *makeAdditionalFieldSelector(EditorElements element, qreal factor);

/// Starts a group view: a bare column to hold its card, and a refresh now and each time the view
/// is placed. Made under its parent the view can stand at once; otherwise it waits to be placed.
template<typename View>
void startGroupView(View *view)
{
    Scope::onPlaced(view, [view] { view->refresh(); });
    (void)makeColumn(view);
    view->refresh();
}

} // namespace qor_editors::groups_detail
