#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class FieldsController;
class QAbstractButton;
class MappingProgressPage;
class QVBoxLayout;

namespace reader_views {
class TitleBar;
}

/// The screen of the ingested data: a title that tells whether every field's values are
/// mapped, a way back to the column mapping, and the body. The body holds the mapping
/// overview (one progress row per column mapping) until a viewer is set in its place; an
/// action column set with it shows below it only while the mapping is complete. Finds the
/// fields controller above it once it is placed.
class IngestedDataListView final : public QWidget
{
    Q_OBJECT
public:
    explicit IngestedDataListView(QWidget *parent = nullptr);
    ~IngestedDataListView() override;
    Q_DISABLE_COPY_MOVE(IngestedDataListView)

    void refresh();

    /// Shows `viewer` filling the body in place of what it held (the overview at first).
    void setViewer(std::unique_ptr<QWidget> viewer);
    /// Shows `column` below the body while the mapping is complete; nullptr removes it.
    void setActionColumn(std::unique_ptr<QWidget> column);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QWidget *viewer() const { return _viewer; }
    /// The overview while it fills the body, else nullptr.
    [[nodiscard]] MappingProgressPage *progressPage() const;
    [[nodiscard]] QWidget *actionColumn() const { return _actionColumn; }
    /// The title bar's button that leads to the column mapping.
    [[nodiscard]] QAbstractButton *settingsButton() const;

protected:
    bool event(QEvent *event) override;

private:
    void refreshAfterFrame();

    reader_views::TitleBar *_titleBar = nullptr;
    QVBoxLayout *_column = nullptr;
    QPointer<QWidget> _viewer;
    QPointer<QWidget> _actionColumn;
    QPointer<FieldsController> _fields;
    bool _hasLookedAgain = false;
};
