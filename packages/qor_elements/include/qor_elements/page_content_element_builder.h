#pragma once

#include <qor_elements/element_shape.h>
#include <qor_elements/page_content_types.h>

#include <memory>

class QWidget;

/// Decides from a record's content type which element shows its value and how the element is
/// laid out with the record's label. The shape functions are the rules; the widget functions
/// make the same shapes into views, and the list and table delegates paint them.
class PageContentElementBuilder
{
public:
    PageContentElementBuilder(ValueTextCallback valueText, ColorCallback color);

    /// The labelled row of a record; empty when the value text is empty, whatever the type.
    [[nodiscard]] RowShape rowShape(const DisplayContent &record) const;
    /// The bare element of a record; an empty value text still gives its element.
    [[nodiscard]] ElementShape elementShape(const DisplayContent &record) const;
    /// What a table cell shows of a record: its bare element, except that a multi-line record
    /// shows its lines as a card's row does, without the label (a table row has no other place
    /// for them).
    [[nodiscard]] ElementShape tableCellShape(const DisplayContent &record) const;

    /// The row as a view, or an empty view of zero size.
    [[nodiscard]] std::unique_ptr<QWidget> buildRowElement(const DisplayContent &record) const;
    /// The element as a view, or an empty view of zero size.
    [[nodiscard]] std::unique_ptr<QWidget> buildElement(const DisplayContent &record) const;

private:
    ValueTextCallback _valueText;
    ColorCallback _color;
};
