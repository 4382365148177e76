/*
 * Declares the quantity editor that LineEntry shows while its row is selected. Call update()
 * before use, as it supplies the line that the buttons and the input work on.
 */
#pragma once

#include "view_context_p.h"

#include <qor_entities/item_contents.h>

#include <QString>
#include <QWidget>

class QToolButton;

namespace qor_item_contents::content_views {

class ContentsQuantityInput;

/// Minus one, the quantity and plus one.
class QuantitySoftEditorRow final : public QWidget
{
    Q_OBJECT
public:
    QuantitySoftEditorRow(
        Context context, QString prefix, QString parentId, QWidget *parent = nullptr);
    ~QuantitySoftEditorRow() override;
    Q_DISABLE_COPY_MOVE(QuantitySoftEditorRow)

    void update(const ItemContents &line, bool showLabels);
    [[nodiscard]] QToolButton *minusButton() const { return _minus; }
    [[nodiscard]] QToolButton *plusButton() const { return _plus; }
    [[nodiscard]] ContentsQuantityInput *quantity() const { return _quantity; }

private:
    Context _context;
    // Passed on with _parentId to the quantity input at each update.
    QString _prefix;
    QString _parentId;
    // Empty until the first update() with a model.
    QString _lineId;
    QToolButton *_minus = nullptr;
    QToolButton *_plus = nullptr;
    ContentsQuantityInput *_quantity = nullptr;
};

} // namespace qor_item_contents::content_views
