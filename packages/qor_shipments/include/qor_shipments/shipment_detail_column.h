#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_entities/item.h>

#include <QList>
#include <QPointer>
#include <QWidget>

namespace qor_carbon_copies {
class CarbonCopiesModel;
} // namespace qor_carbon_copies

namespace qor_editors {
class QorEditorElement;
class QorEditorModel;
} // namespace qor_editors

namespace qor_shipments {

class ShipmentDetailModel;

/// Where the carbon copies find the items a party may be shown. A host that keeps the
/// shipment's item contents publishes one; without it the column offers the items of the
/// shipment's content lines.
class AvailableItemsLookup
{
public:
    virtual ~AvailableItemsLookup();
    [[nodiscard]] virtual QList<Item> getUniqueItems() const = 0;
};

/// One column of the shipment's editor elements. When it joins a view tree that has the
/// shipment detail model it makes the editor model and the carbon-copies model that the element
/// views below it read, wired to the detail model, and publishes them for as long as it lives.
class QorShipmentDetailColumn final : public QWidget
{
    Q_OBJECT
public:
    QorShipmentDetailColumn(const QList<EditorElements> &elements, int columns, bool compact,
        QWidget *parent = nullptr);
    ~QorShipmentDetailColumn() override;
    Q_DISABLE_COPY_MOVE(QorShipmentDetailColumn)

    void refresh();

    [[nodiscard]] const QList<EditorElements> &elements() const { return _elements; }
    [[nodiscard]] int columns() const { return _columns; }
    [[nodiscard]] bool compact() const { return _compact; }
    [[nodiscard]] qor_editors::QorEditorModel *editorModel() const { return _editorModel; }
    [[nodiscard]] qor_carbon_copies::CarbonCopiesModel *carbonCopiesModel() const
    {
        return _carbonCopies;
    }
    [[nodiscard]] qor_editors::QorEditorElement *editorElement() const { return _element; }

private:
    void start();
    [[nodiscard]] QList<Item> availableItems() const;

    const QList<EditorElements> _elements;
    const int _columns;
    const bool _compact;
    bool _started = false;
    QPointer<ShipmentDetailModel> _model;
    qor_editors::QorEditorModel *_editorModel = nullptr;
    qor_carbon_copies::CarbonCopiesModel *_carbonCopies = nullptr;
    qor_editors::QorEditorElement *_element = nullptr;
};

} // namespace qor_shipments
