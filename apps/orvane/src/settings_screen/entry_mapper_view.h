#pragma once

#include <import/column_mapping.h>
#include <reader/imported_value.h>

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class AnimatedHeightBox;
class ColumnMappingsController;
class ProgressRing;
class QLabel;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

/// The mime type a dragged header value travels in; its payload is the header text in UTF-8.
/// A type of our own, so text dragged in from other programs is never taken for a column.
inline constexpr char kHeaderValueMimeType[] = "application/x-orvane-header-value";

/// The header values no mapping uses yet, as a list model whose rows can be dragged.
class HeaderValuesModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    /// The sheet name of each value, for a workbook whose sheets have other header rows; ""
    /// (or none) where the sheet need not be named.
    static constexpr int SheetNameRole = Qt::UserRole + 1;

    void setValues(const ImportedValues &values, const QStringList &sheetNames = {});
    [[nodiscard]] const ImportedValues &values() const { return _values; }
    [[nodiscard]] const QStringList &sheetNames() const { return _sheetNames; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    [[nodiscard]] QStringList mimeTypes() const override;
    [[nodiscard]] QMimeData *mimeData(const QModelIndexList &indexes) const override;
    [[nodiscard]] Qt::DropActions supportedDragActions() const override;

private:
    ImportedValues _values;
    QStringList _sheetNames;
};

/// The right half of the mapper: each header value behind an empty check box. Pressing the box
/// gives the value to the active mapping; dragging a row carries the value to a mapping's slot.
class HeaderValuesList final : public QListView
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void(const QString &header)> checked;
        std::function<void()> dragStarted;
        /// After a drop anywhere, or a cancelled drag.
        std::function<void()> dragEnded;
    };

    explicit HeaderValuesList(Callbacks callbacks, QWidget *parent = nullptr);
    ~HeaderValuesList() override;
    Q_DISABLE_COPY_MOVE(HeaderValuesList)

    [[nodiscard]] HeaderValuesModel *headerModel() const { return _model; }
    /// Where a row's check box sits, in viewport coordinates.
    [[nodiscard]] QRect checkBoxRect(int row) const;
    /// The picture under the pointer while a value is dragged.
    [[nodiscard]] static QPixmap dragPixmap(const QString &text, const QWidget *themed);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Callbacks _callbacks;
    HeaderValuesModel *_model = nullptr;
};

/// The target inside an open drop slot: takes header values dragged in our own mime type.
class MappingDropTarget final : public QWidget
{
    Q_OBJECT
public:
    explicit MappingDropTarget(
        std::function<void(const QString &header)> dropped, QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(const QString &)> _dropped;
};

/// One column mapping on the left: the field and its column, the drop slot while a header is
/// dragged, and the padlock or delete button.
class ColumnMappingRow final : public QWidget
{
    Q_OBJECT
public:
    struct State
    {
        ColumnMapping mapping = ColumnMapping::placeholder();
        bool mandatory = false;
        bool active = false;
        bool loadingFromDB = false;
        bool dragging = false;
    };
    struct Callbacks
    {
        std::function<void(const ColumnMapping &)> tapped;
        std::function<void(const ColumnMapping &, bool mandatory)> trailingPressed;
        std::function<void(const ColumnMapping &, const QString &header)> dropped;
    };

    explicit ColumnMappingRow(Callbacks callbacks, QWidget *parent = nullptr);
    ~ColumnMappingRow() override;
    Q_DISABLE_COPY_MOVE(ColumnMappingRow)

    void setState(const State &state);
    [[nodiscard]] const State &state() const { return _state; }

    /// "lock", "lock_open" or "delete".
    [[nodiscard]] QString trailingIconName() const { return _trailingIcon; }
    [[nodiscard]] QToolButton *trailingButton() const { return _trailing; }
    [[nodiscard]] AnimatedHeightBox *dropSlot() const { return _slot; }
    /// The target inside the slot; nullptr while the slot is closed.
    [[nodiscard]] MappingDropTarget *dropTarget() const { return _target; }
    [[nodiscard]] QString headerText() const;
    [[nodiscard]] bool showsProgress() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Callbacks _callbacks;
    State _state;
    bool _hasState = false;
    QString _trailingIcon;
    QLabel *_fieldCaption = nullptr;
    QLabel *_fieldName = nullptr;
    QLabel *_headerCaption = nullptr;
    QLabel *_header = nullptr;
    QProgressBar *_progress = nullptr;
    AnimatedHeightBox *_slot = nullptr;
    QPointer<MappingDropTarget> _target;
    QToolButton *_trailing = nullptr;
};

/// The two halves of the column mapping: the mappings on the left, the unused header values on
/// the right. Everything it shows and does goes through the published ColumnMappingsController.
class EntryMapperView final : public QWidget
{
    Q_OBJECT
public:
    explicit EntryMapperView(QWidget *parent = nullptr);
    ~EntryMapperView() override;
    Q_DISABLE_COPY_MOVE(EntryMapperView)

    /// Reads the controller again and updates the halves in place.
    void refresh();

    [[nodiscard]] int rowCount() const { return int(_rows.size()); }
    [[nodiscard]] ColumnMappingRow *row(int index) const { return _rows.value(index); }
    [[nodiscard]] HeaderValuesList *headerList() const { return _headers; }
    [[nodiscard]] ProgressRing *fileSpinner() const { return _spinner; }
    [[nodiscard]] bool showsFileSpinner() const;

protected:
    bool event(QEvent *event) override;

private:
    void attach();
    void assign(const ColumnMapping &mapping, const QString &header);
    void trailingPressed(const ColumnMapping &mapping, bool mandatory);

    QPointer<ColumnMappingsController> _controller;
    QList<ColumnMappingRow *> _rows;
    QScrollArea *_left = nullptr;
    QVBoxLayout *_rowColumn = nullptr;
    QStackedWidget *_right = nullptr;
    ProgressRing *_spinner = nullptr;
    HeaderValuesList *_headers = nullptr;
};
