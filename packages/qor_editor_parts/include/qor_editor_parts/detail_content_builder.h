#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace qor_editors {
class EditorCard;
class QorEditorModel;
} // namespace qor_editors

namespace qor_item_contents {
class QorItemContentsController;
class QorItemContentsList;
} // namespace qor_item_contents

namespace qor_editor_parts {

/// The switch at the end of the contents header: whether the lines are summed per core item.
/// It follows the item-contents controller and is empty while the lines are being edited.
class SummarySwitch final : public QWidget
{
    Q_OBJECT
public:
    explicit SummarySwitch(QWidget *parent = nullptr);
    ~SummarySwitch() override;
    Q_DISABLE_COPY_MOVE(SummarySwitch)

    void setController(qor_item_contents::QorItemContentsController *controller);
    void refresh();

    [[nodiscard]] QLabel *label() const { return _label; }
    [[nodiscard]] QToolButton *button() const { return _button; }

private:
    QPointer<qor_item_contents::QorItemContentsController> _controller;
    QLabel *_label = nullptr;
    QToolButton *_button = nullptr;
};

/// The editor's content element: the item contents under a header with the summary switch;
/// the compound variant shows the lines of a compound item without a header. It has no add or
/// scan button: no screen here has the side panel of items that adding opens, and unique ids
/// are scanned per line. The screen that hosts the editor publishes the item-contents controller;
/// this view hands it the editor's edit state on every build.
class DetailContentBuilder final : public QWidget
{
    Q_OBJECT
public:
    /// The add button's key names the button this element does not show.
    DetailContentBuilder(int columnCount, bool compound, const QString &titleKey,
        const QString &addButtonKey, QWidget *parent = nullptr);
    ~DetailContentBuilder() override;
    Q_DISABLE_COPY_MOVE(DetailContentBuilder)

    void refresh();

    [[nodiscard]] int columnCount() const { return _columnCount; }
    [[nodiscard]] bool isCompound() const { return _compound; }
    [[nodiscard]] qor_editors::EditorCard *card() const { return _card; }
    [[nodiscard]] qor_item_contents::QorItemContentsList *list() const { return _list; }
    /// Null for the compound variant, which has no header.
    [[nodiscard]] SummarySwitch *summarySwitch() const { return _summary; }

private:
    void build();

    const int _columnCount;
    const bool _compound;
    const QString _titleKey;
    QPointer<qor_editors::QorEditorModel> _editor;
    QPointer<qor_item_contents::QorItemContentsController> _controller;
    qor_editors::EditorCard *_card = nullptr;
    qor_item_contents::QorItemContentsList *_list = nullptr;
    QPointer<SummarySwitch> _summary;
};

} // namespace qor_editor_parts
