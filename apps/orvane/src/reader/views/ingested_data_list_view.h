#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class FieldsController;
class QorActionButtonsColumn;
class TransactionClient;
class TransactionsViewer;
class TransactionsViewerController;
class QAbstractButton;
class MappingProgressPage;
class FileReadErrorCard;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace reader_views {
class TitleBar;
}

/// The screen of the ingested data: a title that tells whether every field's values are
/// mapped, a way back to the column mapping, and the body. Once it finds the fields and
/// column-mappings controllers above it, it makes the validation viewer's controller and shows
/// the viewer as the body, with the viewer's action column below it while the mapping is
/// complete; until then the body is the mapping overview. The viewer owns the controller; the
/// screen publishes it to the action column and withdraws it before the viewer goes.
class IngestedDataListView final : public QWidget
{
    Q_OBJECT
public:
    explicit IngestedDataListView(QWidget *parent = nullptr);
    ~IngestedDataListView() override;
    Q_DISABLE_COPY_MOVE(IngestedDataListView)

    void refresh();

    /// Runs on the viewer's controller right after it is made, before the viewer shows (tests
    /// hand in server clients here). Set it before the screen is placed.
    using ViewerSetup = std::function<void(TransactionsViewerController &controller,
        std::function<std::shared_ptr<TransactionClient>()> &detailClient)>;
    void setViewerSetup(ViewerSetup setup) { _viewerSetup = std::move(setup); }
    /// The viewer's controller once made, else nullptr.
    [[nodiscard]] TransactionsViewerController *viewerController() const;
    [[nodiscard]] TransactionsViewer *transactionsViewer() const;

    /// Shows `viewer` filling the body in place of what it held (the overview at first).
    void setViewer(std::unique_ptr<QWidget> viewer);
    /// Shows `column` below the body while the mapping is complete; nullptr removes it.
    void setActionColumn(std::unique_ptr<QWidget> column);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QWidget *viewer() const { return _viewer; }
    /// The overview: the body's, or the viewer's first page; nullptr when neither shows one.
    [[nodiscard]] MappingProgressPage *progressPage() const;
    [[nodiscard]] QWidget *actionColumn() const { return _actionColumn; }
    /// The title bar's button that leads to the column mapping.
    [[nodiscard]] QAbstractButton *settingsButton() const;
    /// Shown while the source's file could not be read: why, where it was looked for, and a
    /// button that reads it again.
    [[nodiscard]] QWidget *readErrorPanel() const;
    [[nodiscard]] QPushButton *retryButton() const;

private:
    void refreshAfterFrame();
    void makeViewer();
    void refreshReadError();
    void retryRead();

    reader_views::TitleBar *_titleBar = nullptr;
    QVBoxLayout *_column = nullptr;
    FileReadErrorCard *_readError = nullptr;
    QPointer<QWidget> _viewer;
    QPointer<QWidget> _actionColumn;
    QPointer<FieldsController> _fields;
    bool _hasLookedAgain = false;
    ViewerSetup _viewerSetup;
    QPointer<TransactionsViewerController> _viewerController;
};
