/*
 * Keeps a scrolling list of progress rows in step with the column mappings: being placed starts
 * the watch, and a refresh rebuilds the rows when the list of fields differs from the last one.
 */
#include "reader/views/mapping_progress_page.h"

#include "reader/views/ingestor_progress_element.h"

#include <import/column_mappings_controller.h>
#include <view_framework/scope.h>

#include <QScrollArea>
#include <QVBoxLayout>

MappingProgressPage::MappingProgressPage(QWidget *parent)
    : QWidget(parent)
{
    Scope::onPlaced(this, [this] {
        if (!_isWatching)
            refresh();
    });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *area = new QScrollArea(this);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto *box = new QWidget(area);
    _column = new QVBoxLayout(box);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    // The stretch takes up the spare height, so a few rows gather at the top.
    _column->addStretch(1);
    area->setWidget(box);
    outer->addWidget(area);
}

MappingProgressPage::~MappingProgressPage() = default;

void MappingProgressPage::refresh()
{
    ColumnMappingsController *columns
        = Scope::watch<ColumnMappingsController>(this, &MappingProgressPage::refresh);
    _isWatching = columns != nullptr;
    if (!columns)
        return;
    QList<QPair<QString, EntityTypes>> fields;
    for (const ColumnMapping &mapping : columns->columnMappings())
        fields.append({mapping.fieldName(), mapping.entityType()});
    // Just name and entity type are compared: a field moved from column 2 to 3 keeps its row,
    // which watches the mappings itself.
    if (fields == _fields)
        return;
    _fields = fields;
    // Deleting a row also takes it out of the layout, which leaves the stretch alone in it.
    qDeleteAll(_rows);
    _rows.clear();
    QWidget *box = _column->parentWidget();
    for (int i = 0; i < fields.size(); ++i) {
        auto *row = new IngestorProgressElement(fields.at(i).first, fields.at(i).second, box);
        // Inserting at i instead of appending keeps the stretch last.
        _column->insertWidget(i, row);
        _rows.append(row);
    }
}
