#pragma once

#include <import/column_mapping.h>
#include <local_data/local_enums.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class ColumnMappingsController;
class CrossFadeSwitcher;
class FieldsController;
class MappedValuesController;
class QLabel;

/// One row of the mapping overview: which column feeds a field, whether every value of it is
/// mapped, and a tap that leads to where the field is fixed. Finds the column-mappings and
/// the fields controller above it once it is placed, and publishes the field's values
/// controller (owned by the fields controller) to the widgets below it.
class IngestorProgressElement final : public QWidget
{
    Q_OBJECT
public:
    /// `suggested`: every value is mapped, yet some only by a suggestion the user has not
    /// confirmed.
    enum class Progress { none, importing, valid, suggested, invalid, unassigned };

    IngestorProgressElement(QString fieldName, EntityTypes entityType, QWidget *parent = nullptr);
    ~IngestorProgressElement() override;
    Q_DISABLE_COPY_MOVE(IngestorProgressElement)

    /// Reads both controllers again and updates the row in place.
    void refresh();

    [[nodiscard]] const QString &fieldName() const { return _fieldName; }
    [[nodiscard]] EntityTypes entityType() const { return _entityType; }
    [[nodiscard]] MappedValuesController *valuesController() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] Progress progress() const { return _progress; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _onTap();
    void _buildLeadingIcon();
    void _showTitle();
    void reloadWhenReady();

    QString _fieldName;
    EntityTypes _entityType;
    QPointer<ColumnMappingsController> _columns;
    QPointer<FieldsController> _fields;
    QPointer<MappedValuesController> _values;
    CrossFadeSwitcher *_icon = nullptr;
    QLabel *_title = nullptr;
    Progress _progress = Progress::none;
    bool _hasHeader = false;
    QString _mappedText;

    bool _isReloadScheduled = false;
};
