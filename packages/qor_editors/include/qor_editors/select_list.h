#pragma once

#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QWidget>

namespace qor_editors {

class QorEditorModel;
namespace groups_detail {
class ChoiceListView;
}

/// The element's selection choices as a list of tick boxes; a tap toggles the choice through
/// the editor model. The list is one item view, however many choices there are.
class SelectList final : public QWidget
{
    Q_OBJECT
public:
    explicit SelectList(EditorElements element, QWidget *parent = nullptr);
    ~SelectList() override;
    Q_DISABLE_COPY_MOVE(SelectList)

    void refresh();

    [[nodiscard]] QWidget *card() const { return _card; }
    [[nodiscard]] groups_detail::ChoiceListView *listView() const { return _list; }

private:
    void build();

    const EditorElements _element;
    QPointer<QorEditorModel> _model;
    QWidget *_card = nullptr;
    groups_detail::ChoiceListView *_list = nullptr;
};

} // namespace qor_editors
