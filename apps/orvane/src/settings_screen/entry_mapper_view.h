#pragma once

#include <import/column_mapping.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class ColumnMappingRow;
class ColumnMappingsController;
class HeaderValuesList;
class ProgressRing;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

/// The two halves of the column mapping: the mappings on the left, the unused header values on
/// the right. Everything it shows and does goes through the published ColumnMappingsController.
class EntryMapperView final : public QWidget
{
    Q_OBJECT
public:
    explicit EntryMapperView(QWidget *parent = nullptr);
    ~EntryMapperView() override;
    Q_DISABLE_COPY_MOVE(EntryMapperView)

    /// Reads the controller again and updates the halves in place.
    void refresh();

    [[nodiscard]] int rowCount() const { return int(_rows.size()); }
    [[nodiscard]] ColumnMappingRow *row(int index) const { return _rows.value(index); }
    [[nodiscard]] HeaderValuesList *headerList() const { return _headers; }
    [[nodiscard]] ProgressRing *fileSpinner() const { return _spinner; }
    [[nodiscard]] bool showsFileSpinner() const;

private:
    void attach();
    void assign(const ColumnMapping &mapping, const QString &header);
    void trailingPressed(const ColumnMapping &mapping, bool mandatory);

    QPointer<ColumnMappingsController> _controller;
    QList<ColumnMappingRow *> _rows;
    QScrollArea *_left = nullptr;
    QVBoxLayout *_rowColumn = nullptr;
    QStackedWidget *_right = nullptr;
    ProgressRing *_spinner = nullptr;
    HeaderValuesList *_headers = nullptr;
};
