#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class HeaderField;
class QVBoxLayout;

namespace qor_editors {

/// The frame of an element view: the title as a section header (unless hidden), a card with the
/// rows stacked at full width, and an optional footer under the card. The card takes the rows and
/// the footer over; views refresh them in place and replace them only when their set changes.
class EditorCard final : public QWidget
{
    Q_OBJECT
public:
    EditorCard(const QList<QWidget *> &rows, QWidget *footer, bool hideHeader, const QString &title,
        QWidget *parent = nullptr);
    ~EditorCard() override;
    Q_DISABLE_COPY_MOVE(EditorCard)

    /// Takes the rows over; rows of before that are not among them are deleted.
    void setRows(const QList<QWidget *> &rows);
    [[nodiscard]] const QList<QWidget *> &rows() const { return _rows; }
    /// Takes the footer over (nullptr for none); the one before is deleted.
    void setFooter(QWidget *footer);
    [[nodiscard]] QWidget *footer() const { return _footer; }

    void setTitle(const QString &title);
    [[nodiscard]] QString title() const;
    void setHeaderHidden(bool hidden);
    [[nodiscard]] bool isHeaderHidden() const { return _hideHeader; }
    [[nodiscard]] HeaderField *header() const { return _header; }
    /// The painted card that holds the rows.
    [[nodiscard]] QWidget *card() const { return _card; }

private:
    HeaderField *_header = nullptr;
    QWidget *_card = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;
    QVBoxLayout *_layout = nullptr;
    QList<QWidget *> _rows;
    QPointer<QWidget> _footer;
    bool _hideHeader = false;
};

} // namespace qor_editors
