/*
 * Declares a read-only widget that holds its editor model weakly and keeps its text bodies in a
 * list, next to a count that records the layout's size.
 */
#pragma once

#include <qor_constants/qor_constants.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class DetailBodyText;
class ElidingLabel;
class QVBoxLayout;

namespace qor_editors {

class QorEditorModel;

/// The element's quantity choices as read-only values, three to a row. Follows the editor model
/// in place.
class FixedValues final : public QWidget
{
    Q_OBJECT
public:
    FixedValues(EditorElements element, const QString &keyPrefix, QWidget *parent = nullptr);
    ~FixedValues() override;
    Q_DISABLE_COPY_MOVE(FixedValues)

    void refresh();

    [[nodiscard]] QWidget *card() const { return _card; }
    [[nodiscard]] QVBoxLayout *rowsLayout() const { return _rows; }
    // Returns the member list itself, so copy it before anything that may change the set of
    // bodies.
    [[nodiscard]] const QList<DetailBodyText *> &bodies() const { return _bodies; }
    [[nodiscard]] ElidingLabel *noContentLabel() const { return _noContent; }

private:
    void build();

    const EditorElements _element;
    const QString _keyPrefix;
    // Becomes null once the model is destroyed, so test it before use.
    QPointer<QorEditorModel> _model;
    QWidget *_card = nullptr;
    QWidget *_body = nullptr;
    QVBoxLayout *_rows = nullptr;
    ElidingLabel *_noContent = nullptr;
    QList<DetailBodyText *> _bodies;
    // No list has size -1, so this start value stays distinct from a layout of zero values.
    qsizetype _laidOutCount = -1;
};

} // namespace qor_editors
