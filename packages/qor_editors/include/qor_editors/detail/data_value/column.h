#pragma once

#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QWidget>

class QFrame;

namespace qor_editors {

class DataValueListView;
class QorEditorModel;

/// The searchable choice list of an element's first field, in a rounded box 250 high. The
/// selected entry is the first choice whose display value is the field's text; a tap selects
/// the choice through the editor model, and the model's notification shows it selected.
///
/// It follows the editor model in place: the list keeps its rows, search text and scroll
/// position, and rebuilds its rows only when the host hands other choices.
class DataValueColumn final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int boxHeight = 250;

    explicit DataValueColumn(EditorElements element, QWidget *parent = nullptr);
    ~DataValueColumn() override;
    Q_DISABLE_COPY_MOVE(DataValueColumn)

    void refresh();

    [[nodiscard]] EditorElements element() const { return _element; }
    [[nodiscard]] DataValueListView *listView() const { return _list; }

private:
    void restyle();

    EditorElements _element;
    QPointer<QorEditorModel> _model;
    QFrame *_box = nullptr;
    DataValueListView *_list = nullptr;
    const void *_styledWith = nullptr;
};

} // namespace qor_editors
