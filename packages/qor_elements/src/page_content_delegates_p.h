#pragma once

#include <QAbstractItemDelegate>
#include <QPointer>

// The delegates lay out and paint the rows of the list and the table from their models'
// content, with the theme of the view they draw in.

class PageContentListDelegate final : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    explicit PageContentListDelegate(QWidget *view);

    [[nodiscard]] QSize sizeHint(
        const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

private:
    QPointer<QWidget> _view;
};

class PageContentTableDelegate final : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    explicit PageContentTableDelegate(QWidget *view);

    [[nodiscard]] QSize sizeHint(
        const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

private:
    QPointer<QWidget> _view;
};
