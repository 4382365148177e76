#pragma once

#include <qor_constants/qor_constants.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>

class ElidingLabel;
class QVBoxLayout;

namespace qor_editors {

class QorEditorModel;

/// The text fields of one element in a card, `columnCount` to a row. Follows the editor model
/// in place: a field keeps its text element for as long as the element lists it.
class FixedFields final : public QWidget
{
    Q_OBJECT
public:
    FixedFields(EditorElements element, int columnCount, const QString &keyPrefix, bool currency,
        QWidget *parent = nullptr);
    ~FixedFields() override;
    Q_DISABLE_COPY_MOVE(FixedFields)

    void refresh();

    // What a test or a screenshot looks at.
    [[nodiscard]] QWidget *card() const { return _card; }
    [[nodiscard]] QVBoxLayout *rowsLayout() const { return _rows; }
    [[nodiscard]] QWidget *fieldElement(EditFields field) const;
    [[nodiscard]] ElidingLabel *noContentLabel() const { return _noContent; }

private:
    void build();

    const EditorElements _element;
    const int _columnCount;
    const QString _keyPrefix;
    const bool _currency;
    QPointer<QorEditorModel> _model;
    QWidget *_card = nullptr;
    QWidget *_body = nullptr;
    QVBoxLayout *_rows = nullptr;
    ElidingLabel *_noContent = nullptr;
    QList<EditFields> _fields;
    bool _laidOut = false;
    std::map<EditFields, QPointer<QWidget>> _elements;
};

} // namespace qor_editors
