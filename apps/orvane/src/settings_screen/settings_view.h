#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class AnimatedHeightBox;
class ColumnMappingsController;
class EntryMapperView;
class FileReadErrorCard;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QorActionButton;
class QorActionButtonsColumn;
class QorSelectorButton;
class QorSelectorButtonGrid;
class TextEditingController;
class TextFieldWidget;

/// The page of "/settings": the current source's name with the buttons that open the rename
/// panel and the source and field selectors, the mapper of columns to fields, and at the foot
/// the "map" action that goes on to the ingested data once every mandatory field has a column.
/// It keeps nothing of its own: the published ColumnMappingsController holds every state shown.
class SettingsView final : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsView(QWidget *parent = nullptr);
    ~SettingsView() override;
    Q_DISABLE_COPY_MOVE(SettingsView)

    /// Reads the controller again and updates the page in place.
    void refresh();

    [[nodiscard]] QString title() const;
    [[nodiscard]] QToolButton *backButton() const { return _back; }
    [[nodiscard]] QToolButton *editButton() const { return _edit; }
    [[nodiscard]] QToolButton *selectorButton() const { return _select; }
    [[nodiscard]] AnimatedHeightBox *namePanel() const { return _namePanel; }
    [[nodiscard]] AnimatedHeightBox *sourcePanel() const { return _sourcePanel; }
    [[nodiscard]] AnimatedHeightBox *fieldPanel() const { return _fieldPanel; }
    [[nodiscard]] TextFieldWidget *nameField() const { return _nameField; }
    [[nodiscard]] QorActionButton *saveButton() const { return _save; }
    [[nodiscard]] QorSelectorButtonGrid *sourceGrid() const { return _sourceGrid; }
    [[nodiscard]] QorSelectorButtonGrid *fieldGrid() const { return _fieldGrid; }
    [[nodiscard]] EntryMapperView *mapper() const { return _mapper; }
    [[nodiscard]] QorActionButtonsColumn *actions() const { return _actions; }
    /// Shown while the source's file could not be read: why, where it was looked for, and a
    /// button that reads it again.
    [[nodiscard]] FileReadErrorCard *readErrorPanel() const { return _readError; }
    [[nodiscard]] QPushButton *retryButton() const;
    /// The store's failure as shown under the columns; empty when none is shown.
    [[nodiscard]] QString storeErrorText() const;

private:
    void attach();
    void build();
    void refreshSources();
    void refreshFields();
    void openIngestedData();
    void retryRead();

    QPointer<ColumnMappingsController> _controller;
    std::unique_ptr<TextEditingController> _nameText;
    bool _isSyncingName = false;
    bool _isBuilt = false;
    QWidget *_bar = nullptr;
    QLabel *_title = nullptr;
    QToolButton *_back = nullptr;
    QToolButton *_edit = nullptr;
    QToolButton *_select = nullptr;
    AnimatedHeightBox *_namePanel = nullptr;
    TextFieldWidget *_nameField = nullptr;
    QorActionButton *_save = nullptr;
    AnimatedHeightBox *_sourcePanel = nullptr;
    QorSelectorButtonGrid *_sourceGrid = nullptr;
    AnimatedHeightBox *_fieldPanel = nullptr;
    QScrollArea *_fieldScroll = nullptr;
    QorSelectorButtonGrid *_fieldGrid = nullptr;
    FileReadErrorCard *_readError = nullptr;
    QLabel *_storeError = nullptr;
    EntryMapperView *_mapper = nullptr;
    QorActionButtonsColumn *_actions = nullptr;
};
