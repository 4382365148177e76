/*
 * Two flat models that turn per-row callbacks into ready-to-paint row content. On first use,
 * content() asks the callbacks for a row, builds its shapes through a PageContentElementBuilder
 * bound to that row and keeps the result in a cache; data(), which supplies the display text,
 * reads from the same cache. The row count is read at construction and again in refresh(), so a
 * change behind the callbacks shows up only after refresh() has run.
 */
#include "qor_elements/page_content_models.h"

#include "qor_elements/page_content_element_builder.h"

namespace page_content_rows {

// Content kept for the rows most recently laid out or painted: a few screens' worth.
constexpr int keptRows = 512;

// A missing callback or a negative count both give 0 rows.
int rowCountOf(const ItemCountCallback &itemCount)
{
    return itemCount ? std::max(0, itemCount()) : 0;
}

// The builder of one row's shapes: the callbacks asked for that row, empty where one is unset.
PageContentElementBuilder rowBuilder(
    const IndexedValueTextCallback &valueText, const IndexedColorCallback &color, int row)
{
    // The lambdas hold the callbacks by reference and the row by value. The builder must therefore
    // not outlive the callbacks passed in; both models pass their own members and use the builder
    // only within content().
    return PageContentElementBuilder(
        [&valueText, row](
            const QString &key) { return valueText ? valueText(row, key) : QString(); },
        [&color, row](const QString &key) -> std::optional<QColor> {
            return color ? color(row, key) : std::nullopt;
        });
}

// Hands ownership to the cache and returns a reference to the stored object. Each entry has the
// default cost of 1, below the limit of 512, so the insert does not delete it at once. The
// reference holds only until the entry is evicted, replaced or cleared, so callers should not keep
// it across further content() calls.
template<typename Content>
const Content &keep(QCache<int, Content> &cache, int row, std::unique_ptr<Content> built)
{
    const Content *kept = built.get();
    cache.insert(row, built.release());
    return *kept;
}

} // namespace page_content_rows

PageContentListModel::PageContentListModel(Callbacks callbacks, QObject *parent)
    : QAbstractListModel(parent)
    , _callbacks(std::move(callbacks))
    , _cache(page_content_rows::keptRows)
{
    _count = page_content_rows::rowCountOf(_callbacks.itemCount);
}

PageContentListModel::~PageContentListModel() = default;

int PageContentListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this list, and rows have no children.
    return parent.isValid() ? 0 : _count;
}

QVariant PageContentListModel::data(const QModelIndex &index, int role) const
{
    // content() does not check its row against the count, so invalid indexes are stopped here
    // before they reach the callbacks.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole)
        return content(index.row()).caption;
    return {};
}

// Gives a caption only where a group starts. Captions A, A, B for rows 0 to 2 show as A, empty, B.
// The result depends on the row before as well, so a changed caption can also affect the next row.
QString PageContentListModel::shownCaption(int row) const
{
    if (!_callbacks.groupCaption || row < 0 || row >= _count)
        return {};
    const QString caption = _callbacks.groupCaption(row);
    const QString previous = row > 0 ? _callbacks.groupCaption(row - 1) : QString();
    return caption != previous ? caption : QString();
}

const ListRowContent &PageContentListModel::content(int row) const
{
    if (const ListRowContent *kept = _cache.object(row))
        return *kept;
    auto built = std::make_unique<ListRowContent>();
    built->caption = shownCaption(row);
    if (_callbacks.header)
        built->header = _callbacks.header(row);
    const PageContentElementBuilder builder
        = page_content_rows::rowBuilder(_callbacks.valueText, _callbacks.color, row);
    if (_callbacks.columns) {
        const QList<DisplayContent> columns = _callbacks.columns();
        built->rows.reserve(columns.size());
        for (const DisplayContent &record : columns) {
            RowShape shape = builder.rowShape(record);
            // Empty shapes are left out, so positions in rows need not match positions in the
            // column list.
            if (!shape.isEmpty())
                built->rows.append(std::move(shape));
        }
    }
    return page_content_rows::keep(_cache, row, std::move(built));
}

// The cache is cleared and the count re-read between the begin and end calls, because views ask
// for data again once the reset ends and would otherwise get old rows.
void PageContentListModel::refresh()
{
    beginResetModel();
    _cache.clear();
    _count = page_content_rows::rowCountOf(_callbacks.itemCount);
    endResetModel();
}

PageContentTableModel::PageContentTableModel(Callbacks callbacks, QObject *parent)
    : QAbstractListModel(parent)
    , _callbacks(std::move(callbacks))
    , _cache(page_content_rows::keptRows)
{
    _count = page_content_rows::rowCountOf(_callbacks.itemCount);
}

PageContentTableModel::~PageContentTableModel() = default;

int PageContentTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _count;
}

QVariant PageContentTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole)
        return {};
    const TableRowContent &row = content(index.row());
    if (row.noColumns)
        return row.emptyKeyText;
    QStringList texts;
    // Each column adds one text, even an empty one, so the tabs keep their positions: "A", empty,
    // "C" becomes "A\t\tC".
    for (const ElementShape &cell : row.cells)
        texts << cell.text;
    return texts.join(u'\t');
}

const TableRowContent &PageContentTableModel::content(int row) const
{
    if (const TableRowContent *kept = _cache.object(row))
        return *kept;
    auto built = std::make_unique<TableRowContent>();
    const IndexedValueTextCallback &valueText = _callbacks.valueText;
    const QList<DisplayContent> columns
        = _callbacks.columns ? _callbacks.columns() : QList<DisplayContent>();
    // Without columns the row shows one text, asked for with an empty key, and noColumns tells the
    // painter to draw it instead of cells.
    if (columns.isEmpty()) {
        built->noColumns = true;
        built->emptyKeyText = valueText ? valueText(row, QString()) : QString();
    } else {
        const PageContentElementBuilder builder
            = page_content_rows::rowBuilder(valueText, _callbacks.color, row);
        built->cells.reserve(columns.size());
        // Empty shapes stay in the list here, unlike in the list model, because the painter gives
        // each cell its place by index.
        for (const DisplayContent &record : columns)
            built->cells.append(builder.tableCellShape(record));
    }
    return page_content_rows::keep(_cache, row, std::move(built));
}

void PageContentTableModel::refresh()
{
    beginResetModel();
    _cache.clear();
    _count = page_content_rows::rowCountOf(_callbacks.itemCount);
    endResetModel();
}
