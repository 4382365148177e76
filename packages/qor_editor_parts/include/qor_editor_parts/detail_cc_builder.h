#pragma once

#include <QPointer>
#include <QWidget>

namespace qor_carbon_copies {
class CarbonCopiesModel;
class QorCarbonCopyList;
} // namespace qor_carbon_copies

namespace qor_editors {
class EditorButton;
class EditorCard;
class QorEditorModel;
} // namespace qor_editors

namespace qor_item_contents {
class QorItemContentsController;
} // namespace qor_item_contents

namespace qor_editor_parts {

/// The editor's carbon-copy element: the carbon-copy list with its add button. The screen that
/// hosts the editor publishes the carbon-copies model; this view hands it the editor's edit
/// state after each build and follows the item contents, whose items the carbon copies offer.
class DetailCCBuilder final : public QWidget
{
    Q_OBJECT
public:
    explicit DetailCCBuilder(int columnCount, QWidget *parent = nullptr);
    ~DetailCCBuilder() override;
    Q_DISABLE_COPY_MOVE(DetailCCBuilder)

    void refresh();

    [[nodiscard]] int columnCount() const { return _columnCount; }
    [[nodiscard]] qor_editors::EditorCard *card() const { return _card; }
    [[nodiscard]] qor_carbon_copies::QorCarbonCopyList *list() const { return _list; }
    [[nodiscard]] qor_editors::EditorButton *addButton() const { return _addButton; }

private:
    void build();
    void scheduleReload();
    void reload();

    const int _columnCount;
    QPointer<qor_editors::QorEditorModel> _editor;
    QPointer<qor_carbon_copies::CarbonCopiesModel> _carbonCopies;
    QPointer<qor_item_contents::QorItemContentsController> _contents;
    qor_editors::EditorCard *_card = nullptr;
    qor_carbon_copies::QorCarbonCopyList *_list = nullptr;
    qor_editors::EditorButton *_addButton = nullptr;
    bool _reloadPending = false;
};

} // namespace qor_editor_parts
