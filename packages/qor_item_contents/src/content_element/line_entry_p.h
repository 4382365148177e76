/*
 * Declares the widget for the body of one line, made up of six optional parts. The owner calls
 * update() whenever the line or the state of its row changes, and reads the parts through getters
 * that skip hidden ones.
 */
#pragma once

#include "detail_compound_row_p.h"
#include "item_buttons_row_p.h"
#include "item_contents_row_p.h"
#include "item_uids_row_p.h"
#include "nested_content_row_p.h"
#include "quantity_soft_editor_row_p.h"
#include "view_context_p.h"

#include <qor_entities/item_contents.h>

#include <QPointer>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace qor_item_contents::content_views {

/// Everything one line shows below its header, by its row's state.
class LineEntry final : public QWidget
{
    Q_OBJECT
public:
    LineEntry(Context context, QString prefix, QString parentId, bool withGroups,
        QWidget *parent = nullptr);
    ~LineEntry() override;
    Q_DISABLE_COPY_MOVE(LineEntry)

    void update(const ItemContents &line, bool showLabels);
    // The line of the last update(), or the placeholder before the first one.
    [[nodiscard]] const ItemContents &line() const { return _line; }

    // Null while not shown.
    [[nodiscard]] QuantitySoftEditorRow *softEditor() const;
    [[nodiscard]] ItemContentsRow *contentsRow() const;
    [[nodiscard]] ItemButtonsRow *buttonsRow() const;
    [[nodiscard]] ItemUidsRow *uidsRow() const;
    [[nodiscard]] NestedContentRow *nestedRow() const;
    [[nodiscard]] DetailCompoundRow *compoundRow() const;

private:
    // Returns the part when shown, else null. The index is the part's place in the fixed order
    // used by update() and by the list inside showPart(); the two must agree.
    template<typename T, typename Make>
    T *showPart(QPointer<T> &part, bool shown, int index, Make make);

    Context _context;
    QString _prefix;
    QString _parentId;
    // Together with an empty _parentId this turns on the compound and nested rows.
    bool _withGroups;
    ItemContents _line = ItemContents::placeholder();
    QVBoxLayout *_layout = nullptr;
    // A QPointer turns null if its part is deleted elsewhere, and showPart() then makes a new one.
    QPointer<QuantitySoftEditorRow> _softEditor;
    QPointer<ItemContentsRow> _contentsRow;
    QPointer<DetailCompoundRow> _compoundRow;
    QPointer<ItemButtonsRow> _buttonsRow;
    QPointer<NestedContentRow> _nestedRow;
    QPointer<ItemUidsRow> _uidsRow;
};

} // namespace qor_item_contents::content_views
