#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;

/// A section header of a detail card: a full-width row with the text at the start and an
/// optional trailing view (an action, say) at the end, inset 15 on the left and above and 5
/// below.
class HeaderField final : public QWidget
{
    Q_OBJECT
public:
    explicit HeaderField(const QString &text = {}, std::unique_ptr<QWidget> trailing = nullptr,
                         QWidget *parent = nullptr);
    ~HeaderField() override;
    Q_DISABLE_COPY_MOVE(HeaderField)

    void setText(const QString &text);
    [[nodiscard]] QString text() const;
    /// Replaces the trailing view (nullptr for none); the header owns it.
    void setTrailing(std::unique_ptr<QWidget> trailing);
    [[nodiscard]] QWidget *trailing() const { return _trailing; }
    [[nodiscard]] QLabel *label() const { return _label; }

    /// Styles the row from the current theme again.
    void refresh();

private:
    QHBoxLayout *_layout = nullptr;
    QLabel *_label = nullptr;
    QPointer<QWidget> _trailing;
};
