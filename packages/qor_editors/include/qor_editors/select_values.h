#pragma once

#include <qor_constants/qor_constants.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>

class DetailBodySelect;
class ElidingLabel;
class QVBoxLayout;

namespace qor_editors {

class QorEditorModel;

/// One select body per field of the element, two to a row; a choice goes to the editor model,
/// which stores it only when it differs from the current one.
class SelectValues final : public QWidget
{
    Q_OBJECT
public:
    SelectValues(EditorElements element, const QString &keyPrefix, QWidget *parent = nullptr);
    ~SelectValues() override;
    Q_DISABLE_COPY_MOVE(SelectValues)

    void refresh();

    [[nodiscard]] QWidget *card() const { return _card; }
    [[nodiscard]] QVBoxLayout *rowsLayout() const { return _rows; }
    [[nodiscard]] DetailBodySelect *fieldBody(EditFields field) const;
    [[nodiscard]] ElidingLabel *noContentLabel() const { return _noContent; }

private:
    void build();
    /// Shows the field's current value and choices in its body.
    void showField(DetailBodySelect *body, EditFields field);

    const EditorElements _element;
    const QString _keyPrefix;
    QPointer<QorEditorModel> _model;
    QWidget *_card = nullptr;
    QVBoxLayout *_rows = nullptr;
    ElidingLabel *_noContent = nullptr;
    QList<EditFields> _fields;
    bool _laidOut = false;
    std::map<EditFields, QPointer<DetailBodySelect>> _bodies;
};

} // namespace qor_editors
