#pragma once

#include <qor_elements/page_content_types.h>

#include <QWidget>

/// The header of a table: the columns' labels in cells of equal share, lined up with the
/// cells of the rows, or the empty text centred when there are no columns.
class TableHeaderRow final : public QWidget
{
    Q_OBJECT
public:
    TableHeaderRow(ColumnsCallback columns, QString emptyText, QWidget *parent = nullptr);

    /// Asks the columns callback again.
    void refresh();
    [[nodiscard]] const QStringList &labels() const { return _labels; }
    [[nodiscard]] bool showsEmptyText() const { return _labels.isEmpty(); }
    /// Width at the right end that the rows below do not use (their scroll bar), so the
    /// header's cells line up with the rows' cells.
    void setTrailingInset(int inset);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ColumnsCallback _columns;
    QString _emptyText;
    QStringList _labels;
    int _trailingInset = 0;
};

/// A one-pixel rule in the theme's divider colour.
class TableDivider final : public QWidget
{
    Q_OBJECT
public:
    explicit TableDivider(QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
