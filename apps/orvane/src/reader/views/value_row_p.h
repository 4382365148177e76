#pragma once

#include <general_entities/data_value.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace reader_views {

/// Stands in a raw value's row until the value mapper is available: the raw text and what it
/// is mapped to, following the values controller published above it.
class ValueRow final : public QWidget
{
    Q_OBJECT
public:
    ValueRow(QString rawValue, std::function<QList<DataValue>()> getCandidates,
        QWidget *parent = nullptr);

    void refresh();
    [[nodiscard]] const QString &rawValue() const { return _rawValue; }

protected:
    bool event(QEvent *event) override;

private:
    QString _rawValue;
    std::function<QList<DataValue>()> _getCandidates;
    QLabel *_raw = nullptr;
    QLabel *_state = nullptr;
    bool _isWatching = false;
};

} // namespace reader_views
