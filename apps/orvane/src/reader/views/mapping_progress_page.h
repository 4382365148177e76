#pragma once

#include <local_data/local_enums.h>

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class IngestorProgressElement;
class QVBoxLayout;

/// The overview of the mapping: one progress row per column mapping of the column-mappings
/// controller above it, in its order. Rows are made again only when the list of fields
/// changes; each row follows its own field.
class MappingProgressPage final : public QWidget
{
    Q_OBJECT
public:
    explicit MappingProgressPage(QWidget *parent = nullptr);
    ~MappingProgressPage() override;
    Q_DISABLE_COPY_MOVE(MappingProgressPage)

    void refresh();
    [[nodiscard]] QList<IngestorProgressElement *> rows() const { return _rows; }

private:
    QVBoxLayout *_column = nullptr;
    QList<QPair<QString, EntityTypes>> _fields;
    QList<IngestorProgressElement *> _rows;
    bool _isWatching = false;
};
