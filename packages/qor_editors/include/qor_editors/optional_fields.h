#pragma once

#include <qor_constants/qor_constants.h>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <map>

class ElidingLabel;
class QVBoxLayout;

namespace qor_editors {

class QorEditorModel;

/// The additional-information card: the optional text fields that are being edited, have a
/// history or hold text, and while editing the selector that adds or removes them. Empty (no
/// header, no card) when not editing and no optional field holds text.
class OptionalFields final : public QWidget
{
    Q_OBJECT
public:
    OptionalFields(EditorElements element, int columnCount, QWidget *parent = nullptr);
    ~OptionalFields() override;
    Q_DISABLE_COPY_MOVE(OptionalFields)

    void refresh();

    [[nodiscard]] QWidget *card() const { return _card; }
    [[nodiscard]] QVBoxLayout *rowsLayout() const { return _rows; }
    /// The text element of a shown field, else nullptr.
    [[nodiscard]] QWidget *fieldElement(EditFields field) const;
    [[nodiscard]] QList<EditFields> shownFields() const { return _shown; }
    /// The selector under the card while editing, else nullptr.
    [[nodiscard]] QWidget *footer() const { return _footer; }
    [[nodiscard]] QWidget *emptyNotice() const { return _emptyNotice; }

private:
    void build();

    const EditorElements _element;
    const int _columnCount;
    QPointer<QorEditorModel> _model;
    QWidget *_card = nullptr;
    QVBoxLayout *_rows = nullptr;
    QWidget *_emptyNotice = nullptr;
    ElidingLabel *_emptyTitle = nullptr;
    ElidingLabel *_emptyDescription = nullptr;
    QPointer<QWidget> _footer;
    QList<EditFields> _shown;
    bool _laidOut = false;
    std::map<EditFields, QPointer<QWidget>> _elements;
};

} // namespace qor_editors
