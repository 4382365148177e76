#pragma once

#include <general_entities/data_value.h>
#include <qor_entities/item_contents.h>
#include <qor_language/qor_language.h>
#include <view_framework/eliding_label.h>

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class DetailBodySelect;
class DetailBodyText;
class LazyColumn;
class LongPress;
class QBoxLayout;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class RotatingIcon;
class TextEditingController;
class QVariantAnimation;
class UidsWrap;

namespace qor_item_contents {

class ItemContentsDetailModel;
class QorItemContentsController;

namespace content_views {

/// What every view below one core item block reads: the block's detail model, the controller
/// and the language model. The block makes a new one when it takes another model, and makes
/// its subtree anew with it.
struct ViewContext
{
    QPointer<ItemContentsDetailModel> model;
    QPointer<QorItemContentsController> controller;
    QPointer<LanguageModel> language;

    [[nodiscard]] QString translate(const QString &key, bool capitalize) const;
};
using Context = std::shared_ptr<const ViewContext>;

/// The lines an overview shows, of the current or the previous version.
using LinesLookup = std::function<QList<ItemContents>(bool isPrevious)>;

/// Rows in a plain column while they are few, in a LazyColumn of bounded height once they are
/// many, so a block of hundreds of lines makes only the rows near the view. Rows are kept by
/// key and updated in place; only rows of new keys are made.
class RowStack final : public QWidget
{
    Q_OBJECT
public:
    using Make = std::function<QWidget *(int row, QWidget *parent)>;
    using Update = std::function<void(QWidget *widget, int row)>;

    static constexpr int lazyThreshold = 30;
    static constexpr int lazyHeight = 600;

    RowStack(Make make, Update update, QWidget *parent = nullptr);
    ~RowStack() override;
    Q_DISABLE_COPY_MOVE(RowStack)

    void setKeys(const QStringList &keys);
    /// The rows made now, in row order.
    [[nodiscard]] QList<QWidget *> rows() const;
    [[nodiscard]] LazyColumn *lazyColumn() const { return _lazy; }

private:
    void usePlain();
    void useLazy();

    Make _make;
    Update _update;
    QStringList _keys;
    QVBoxLayout *_layout = nullptr;
    QWidget *_plain = nullptr;
    QVBoxLayout *_plainLayout = nullptr;
    std::map<QString, QPointer<QWidget>> _plainRows;
    LazyColumn *_lazy = nullptr;
};

/// The quantity field: the kit's detail text body on a line's quantity text.
class ContentsQuantityInput final : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        QString label;
        bool readOnly = true;
        bool bold = false;
        bool showLabels = true;
        TextEditingController *controller = nullptr;
        /// Connected to the field's focus; the model asks for it.
        QObject *focusNode = nullptr;
        bool canEdit = false;
        bool errorIcon = false;
        /// The struck-through previous count under the field; nullopt shows nothing.
        std::optional<qint64> previousValue;
    };

    explicit ContentsQuantityInput(QWidget *parent = nullptr);
    ~ContentsQuantityInput() override;
    Q_DISABLE_COPY_MOVE(ContentsQuantityInput)

    void setInputs(const Inputs &inputs);
    [[nodiscard]] const Inputs &inputs() const { return _inputs; }
    [[nodiscard]] DetailBodyText *body() const { return _body; }
    [[nodiscard]] bool isEditable() const;
    [[nodiscard]] bool hasErrorIcon() const { return _inputs.errorIcon; }
    /// The struck-through previous count, or nullptr.
    [[nodiscard]] ElidingLabel *previousLabel() const { return _previous; }

private:
    Inputs _inputs;
    DetailBodyText *_body = nullptr;
    QPointer<ElidingLabel> _previous;
    QMetaObject::Connection _focus;
    // A read-only field shows the text as it was set, so it follows its holder itself.
    QMetaObject::Connection _text;
    bool _iconShown = false;
};

/// The balance or the condition of a line, chosen from the kit's select body.
class ContentsSelector final : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { condition, balance };
    ContentsSelector(
        Context context, Kind kind, QString prefix, QString parentId, QWidget *parent = nullptr);
    ~ContentsSelector() override;
    Q_DISABLE_COPY_MOVE(ContentsSelector)

    void update(const ItemContents &line, bool showLabels);
    [[nodiscard]] Kind kind() const { return _kind; }
    [[nodiscard]] DetailBodySelect *select() const { return _select; }
    /// The layout weight in the line row.
    [[nodiscard]] int flex() const { return _flex; }

private:
    void choose(const DataValue &option);

    Context _context;
    Kind _kind;
    QString _prefix;
    QString _parentId;
    ItemContents _line = ItemContents::placeholder();
    DetailBodySelect *_select = nullptr;
    int _flex = 2;
};

/// A line's condition, balance and quantity side by side.
class ItemContentsRow final : public QWidget
{
    Q_OBJECT
public:
    ItemContentsRow(Context context, QString prefix, QString parentId, QWidget *parent = nullptr);
    ~ItemContentsRow() override;
    Q_DISABLE_COPY_MOVE(ItemContentsRow)

    void update(const ItemContents &line, bool showLabels);
    [[nodiscard]] ContentsSelector *conditionSelector() const { return _condition; }
    [[nodiscard]] ContentsSelector *balanceSelector() const { return _balance; }
    [[nodiscard]] ContentsQuantityInput *quantity() const { return _quantity; }

private:
    Context _context;
    QString _prefix;
    QString _parentId;
    QHBoxLayout *_layout = nullptr;
    ContentsSelector *_condition = nullptr;
    ContentsSelector *_balance = nullptr;
    ContentsQuantityInput *_quantity = nullptr;
};

/// Minus one, the quantity and plus one.
class QuantitySoftEditorRow final : public QWidget
{
    Q_OBJECT
public:
    QuantitySoftEditorRow(
        Context context, QString prefix, QString parentId, QWidget *parent = nullptr);
    ~QuantitySoftEditorRow() override;
    Q_DISABLE_COPY_MOVE(QuantitySoftEditorRow)

    void update(const ItemContents &line, bool showLabels);
    [[nodiscard]] QToolButton *minusButton() const { return _minus; }
    [[nodiscard]] QToolButton *plusButton() const { return _plus; }
    [[nodiscard]] ContentsQuantityInput *quantity() const { return _quantity; }

private:
    Context _context;
    QString _prefix;
    QString _parentId;
    QString _lineId;
    QToolButton *_minus = nullptr;
    QToolButton *_plus = nullptr;
    ContentsQuantityInput *_quantity = nullptr;
};

/// Scan, add child and delete, while the lines may be edited.
class ItemButtonsRow final : public QWidget
{
    Q_OBJECT
public:
    ItemButtonsRow(Context context, QString parentId, QWidget *parent = nullptr);
    ~ItemButtonsRow() override;
    Q_DISABLE_COPY_MOVE(ItemButtonsRow)

    void update(const ItemContents &line);
    [[nodiscard]] QToolButton *scanButton() const { return _scan; }
    [[nodiscard]] QToolButton *addChildButton() const { return _addChild; }
    [[nodiscard]] QToolButton *deleteButton() const { return _delete; }
    [[nodiscard]] QToolButton *deleteChildButton() const { return _deleteChild; }

private:
    void openScanner();

    Context _context;
    QString _parentId;
    ItemContents _line = ItemContents::placeholder();
    QToolButton *_scan = nullptr;
    QToolButton *_addChild = nullptr;
    QToolButton *_delete = nullptr;
    QToolButton *_deleteChild = nullptr;
};

/// The scanned unique ids of a line as chips.
class ItemUidsRow final : public QWidget
{
    Q_OBJECT
public:
    explicit ItemUidsRow(Context context, QWidget *parent = nullptr);
    ~ItemUidsRow() override;
    Q_DISABLE_COPY_MOVE(ItemUidsRow)

    void update(const ItemContents &line);
    [[nodiscard]] UidsWrap *wrap() const { return _wrap; }
    [[nodiscard]] ElidingLabel *noUids() const { return _noUids; }

private:
    Context _context;
    ElidingLabel *_title = nullptr;
    ElidingLabel *_noUids = nullptr;
    UidsWrap *_wrap = nullptr;
};

class ItemContentsOverview;

/// The children of one line, grouped by core item, in a frame.
class NestedContentRow final : public QWidget
{
    Q_OBJECT
public:
    NestedContentRow(Context context, QString parentLineId, QWidget *parent = nullptr);
    ~NestedContentRow() override;
    Q_DISABLE_COPY_MOVE(NestedContentRow)

    void refresh();
    [[nodiscard]] QList<ItemContentsOverview *> overviews() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Context _context;
    QString _parentLineId;
    QVBoxLayout *_layout = nullptr;
    std::map<QString, QPointer<ItemContentsOverview>> _overviews;
};

/// The compound items of the line whose children are being added, in a frame.
class DetailCompoundRow final : public QWidget
{
    Q_OBJECT
public:
    DetailCompoundRow(Context context, QString parentId, QWidget *parent = nullptr);
    ~DetailCompoundRow() override;
    Q_DISABLE_COPY_MOVE(DetailCompoundRow)

    void refresh();
    [[nodiscard]] QList<ItemContentsOverview *> overviews() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Context _context;
    QString _parentId;
    QVBoxLayout *_layout = nullptr;
    std::map<QString, QPointer<ItemContentsOverview>> _overviews;
};

/// Everything one line shows below its header, by its row's state.
class LineEntry final : public QWidget
{
    Q_OBJECT
public:
    LineEntry(Context context, QString prefix, QString parentId, bool withGroups,
        QWidget *parent = nullptr);
    ~LineEntry() override;
    Q_DISABLE_COPY_MOVE(LineEntry)

    void update(const ItemContents &line, bool showLabels);
    [[nodiscard]] const ItemContents &line() const { return _line; }

    // Null while not shown.
    [[nodiscard]] QuantitySoftEditorRow *softEditor() const;
    [[nodiscard]] ItemContentsRow *contentsRow() const;
    [[nodiscard]] ItemButtonsRow *buttonsRow() const;
    [[nodiscard]] ItemUidsRow *uidsRow() const;
    [[nodiscard]] NestedContentRow *nestedRow() const;
    [[nodiscard]] DetailCompoundRow *compoundRow() const;

private:
    template<typename T, typename Make>
    T *showPart(QPointer<T> &part, bool shown, int index, Make make);

    Context _context;
    QString _prefix;
    QString _parentId;
    bool _withGroups;
    ItemContents _line = ItemContents::placeholder();
    QVBoxLayout *_layout = nullptr;
    QPointer<QuantitySoftEditorRow> _softEditor;
    QPointer<ItemContentsRow> _contentsRow;
    QPointer<DetailCompoundRow> _compoundRow;
    QPointer<ItemButtonsRow> _buttonsRow;
    QPointer<NestedContentRow> _nestedRow;
    QPointer<ItemUidsRow> _uidsRow;
};

/// The line rows of one core item under one parent.
class ItemDetailsRow final : public QWidget
{
    Q_OBJECT
public:
    ItemDetailsRow(Context context, QString coreItemId, QString parentId, QString prefix,
        LinesLookup lines, bool withGroups, QWidget *parent = nullptr);
    ~ItemDetailsRow() override;
    Q_DISABLE_COPY_MOVE(ItemDetailsRow)

    void refresh();
    /// The entries made now, in line order.
    [[nodiscard]] QList<LineEntry *> entries() const;
    [[nodiscard]] RowStack *stack() const { return _stack; }
    /// True while a change of rows fades in.
    [[nodiscard]] bool isFading() const;

    /// Whether the line at `index` shows its field labels: the first always, a later one when
    /// the line before it has children or compound items, or none of its ids is pending.
    [[nodiscard]] static bool showLabels(const QList<ItemContents> &lines, qsizetype index);

private:
    void fadeIn();

    Context _context;
    QString _coreItemId;
    QString _parentId;
    QString _prefix;
    LinesLookup _lines;
    bool _withGroups;
    QList<ItemContents> _current;
    // The indices in _current of the lines that have a row.
    QList<qsizetype> _shown;
    QStringList _keys;
    RowStack *_stack = nullptr;
    QPointer<QVariantAnimation> _fade;
};

/// The total of the quantity texts, against the previous total when they differ.
class ItemCountElement final : public QWidget
{
    Q_OBJECT
public:
    ItemCountElement(Context context, QString prefix, LinesLookup lines, QWidget *parent = nullptr);
    ~ItemCountElement() override;
    Q_DISABLE_COPY_MOVE(ItemCountElement)

    void refresh();
    [[nodiscard]] ContentsQuantityInput *total() const { return _total; }
    [[nodiscard]] ContentsQuantityInput *previous() const { return _previous; }

private:
    void refreshNumbers();

    Context _context;
    QString _prefix;
    LinesLookup _lines;
    std::unique_ptr<TextEditingController> _totalText;
    std::unique_ptr<TextEditingController> _previousText;
    ContentsQuantityInput *_total = nullptr;
    ContentsQuantityInput *_previous = nullptr;
    // The quantity texts summed; typing in one of them changes the total at once.
    std::vector<QMetaObject::Connection> _watched;
    QList<ItemContents> _current;
};

/// The item's name and the totals; a tap opens the details, a long press the quantity editor.
class ItemHeaderRow final : public QWidget
{
    Q_OBJECT
public:
    ItemHeaderRow(Context context, QString parentId, QString prefix, LinesLookup lines,
        QWidget *parent = nullptr);
    ~ItemHeaderRow() override;
    Q_DISABLE_COPY_MOVE(ItemHeaderRow)

    void refresh();
    [[nodiscard]] DetailBodySelect *name() const { return _name; }
    [[nodiscard]] ItemCountElement *count() const { return _count; }
    [[nodiscard]] RotatingIcon *arrow() const { return _arrow; }
    /// The core item of the first line; empty when there are no lines.
    [[nodiscard]] const QString &rowCoreItemId() const { return _rowCoreItemId; }

    void tap();
    void longPress();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeArrow();

    Context _context;
    QString _parentId;
    QString _prefix;
    LinesLookup _lines;
    QString _rowCoreItemId;
    QWidget *_countArea = nullptr;
    DetailBodySelect *_name = nullptr;
    ItemCountElement *_count = nullptr;
    RotatingIcon *_arrow = nullptr;
    LongPress *_longPress = nullptr;
    bool _pressed = false;
    bool _expanded = false;
};

/// The header above the line rows of one core item under one parent.
class ItemContentsOverview final : public QWidget
{
    Q_OBJECT
public:
    /// Without `lines`, the model's lines of the core item under the parent.
    ItemContentsOverview(Context context, QString coreItemId, QString parentId, QString prefix,
        LinesLookup lines = {}, bool withGroups = true, QWidget *parent = nullptr);
    ~ItemContentsOverview() override;
    Q_DISABLE_COPY_MOVE(ItemContentsOverview)

    void refresh();
    [[nodiscard]] const QString &coreItemId() const { return _coreItemId; }
    [[nodiscard]] const QString &parentId() const { return _parentId; }
    [[nodiscard]] const QString &prefix() const { return _prefix; }
    [[nodiscard]] ItemHeaderRow *header() const { return _header; }
    [[nodiscard]] ItemDetailsRow *details() const { return _details; }

private:
    QString _coreItemId;
    QString _parentId;
    QString _prefix;
    ItemHeaderRow *_header = nullptr;
    ItemDetailsRow *_details = nullptr;
};

// Shared pieces of the views.
[[nodiscard]] ElidingLabel *makeLabel(QWidget *parent);
[[nodiscard]] QToolButton *makeIconButton(
    const QString &icon, const QColor &color, const QString &toolTip, QWidget *parent);
/// The lines' non-internal unique ids, as the chips show them.
[[nodiscard]] bool hasScannedUids(const ItemContents &line);

} // namespace content_views
} // namespace qor_item_contents
