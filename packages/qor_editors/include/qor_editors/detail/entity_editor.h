#pragma once

#include <qor_constants/qor_constants.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class LanguageModel;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace qor_editors {

class DataValueColumn;
class EditorCard;
class QorEditorModel;

/// One row of the entity editor's text fields: the fields in order, then a flexible gap as wide
/// as the `spacer` fields missing from a full row.
struct EntityEditorRow
{
    QList<EditFields> fields;
    int spacer = 0;

    friend bool operator==(const EntityEditorRow &, const EntityEditorRow &) = default;
};

/// The card that creates a new entity from a choice and a few typed fields: the element's
/// first field as a searchable choice list, beside it the element's text fields, and a save
/// button that hands the element to the host's storeElementToMap.
class EntityEditor final : public QWidget
{
    Q_OBJECT
public:
    EntityEditor(EditorElements element, int columnCount, const QString &keyPrefix,
        QWidget *parent = nullptr);
    ~EntityEditor() override;
    Q_DISABLE_COPY_MOVE(EntityEditor)

    /// The choice list takes one column of the editor's width, so the text fields get one
    /// fewer per row, but always at least one.
    [[nodiscard]] static int rowSizeFor(int columnCount);
    /// The fields in rows of `rowSize` in field order; a short last row is filled up by a gap.
    [[nodiscard]] static QList<EntityEditorRow> planRows(
        const QList<EditFields> &fields, int rowSize);

    void refresh();

    [[nodiscard]] EditorElements element() const { return _element; }
    [[nodiscard]] DataValueColumn *choiceColumn() const { return _column; }
    [[nodiscard]] QWidget *fieldsView() const { return _fieldsView; }
    [[nodiscard]] QToolButton *saveButton() const { return _save; }
    [[nodiscard]] EditorCard *card() const { return _card; }
    [[nodiscard]] QLabel *createTitle() const { return _createTitle; }
    /// The rows of text fields as they stand, for tests and for the element list's layout.
    [[nodiscard]] const QList<EntityEditorRow> &rows() const { return _rows; }

private:
    void findModels();
    void rebuildRows(const QList<EditFields> &fields);
    void restyle();
    void save();
    [[nodiscard]] QString keyFor(const QString &suffix) const;
    [[nodiscard]] QString translate(const QString &key, bool capitalize) const;

    EditorElements _element;
    int _columnCount;
    QString _keyPrefix;
    QPointer<QorEditorModel> _model;
    QPointer<LanguageModel> _lang;
    EditorCard *_card = nullptr;
    QLabel *_createTitle = nullptr;
    QWidget *_createLine = nullptr;
    DataValueColumn *_column = nullptr;
    QWidget *_fieldsView = nullptr;
    QVBoxLayout *_fieldsLayout = nullptr;
    QToolButton *_save = nullptr;
    QList<EditFields> _shownFields;
    QList<EntityEditorRow> _rows;
    bool _rowsBuilt = false;
    const LanguageModel *_rowsLang = nullptr;
    const void *_styledWith = nullptr;
};

} // namespace qor_editors
