#pragma once

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QPointer>
#include <QWidget>

class QFrame;
class QLineEdit;
class QListView;
class QSortFilterProxyModel;

/// A closed field showing the current text (or a hint) with an arrow; opening it shows a popup
/// with a search line over a list of the caller's model, filtered case-insensitively by
/// "contains" on the display text, or on Qt::UserRole + 1 where a row gives a search text.
///
/// The model is the caller's and is shared, never copied, so many dropdowns can show one large
/// list. The filter proxy and the popup are made only when the dropdown is first opened: a
/// closed dropdown costs one small widget.
class SearchableDropdown final : public QWidget
{
    Q_OBJECT
public:
    /// The role a row may fill with the text the search matches instead of its display text.
    static constexpr int searchTextRole = Qt::UserRole + 1;

    explicit SearchableDropdown(QWidget *parent = nullptr);
    ~SearchableDropdown() override;
    Q_DISABLE_COPY_MOVE(SearchableDropdown)

    /// Not owned; the caller keeps it alive while it is set (a model that dies is dropped).
    void setModel(QAbstractItemModel *model);
    [[nodiscard]] QAbstractItemModel *model() const { return _model; }

    void setCurrentText(const QString &text);
    [[nodiscard]] QString currentText() const { return _currentText; }
    /// Shown, dimmed, while the current text is empty.
    void setHint(const QString &hint);
    [[nodiscard]] QString hint() const { return _hint; }
    /// The placeholder of the search line in the open popup ("Search" unless set).
    void setSearchHint(const QString &hint);
    [[nodiscard]] QString searchHint() const { return _searchHint; }
    /// Paints the popup's rows instead of the plain text; not owned, so many dropdowns may
    /// share one. Set it before the dropdown first opens or at any time after.
    void setItemDelegate(QAbstractItemDelegate *delegate);
    /// False: a closed, disabled-looking field that does not open.
    void setEditable(bool editable);
    [[nodiscard]] bool isEditable() const { return _editable; }

    /// Opens the popup below the field with an empty search; does nothing when not editable or
    /// without a model.
    void showPopup();
    void hidePopup();
    [[nodiscard]] bool isPopupVisible() const;

    /// Null until first opened.
    [[nodiscard]] QFrame *popup() const { return _popup; }
    [[nodiscard]] QLineEdit *searchEdit() const { return _searchEdit; }
    [[nodiscard]] QListView *listView() const { return _listView; }
    [[nodiscard]] QSortFilterProxyModel *filterModel() const { return _proxy; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// The user chose this row of the caller's model; the popup has closed.
    void activated(int sourceRow);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ensurePopup();
    void choose(const QModelIndex &proxyIndex);
    void fitPopup();

    QPointer<QAbstractItemModel> _model;
    QString _currentText;
    QString _hint;
    QString _searchHint;
    QPointer<QAbstractItemDelegate> _itemDelegate;
    bool _editable = true;
    QFrame *_popup = nullptr;
    QLineEdit *_searchEdit = nullptr;
    QListView *_listView = nullptr;
    // The height of a row as last measured, kept for the empty list's one blank row.
    int _rowHeight = 0;
    QSortFilterProxyModel *_proxy = nullptr;
};
