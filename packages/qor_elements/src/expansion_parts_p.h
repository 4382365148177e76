#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace qor_elements_detail {

/// The header row of an expansion field: a press anywhere on it (outside a child that takes
/// the press itself) and a release inside toggles; while pressed it is tinted as feedback.
class ExpansionHeader final : public QWidget
{
public:
    explicit ExpansionHeader(QWidget *parent = nullptr);

    void setTappable(bool tappable);
    [[nodiscard]] bool isTappable() const { return _tappable; }
    std::function<void()> onTap = [] {};

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool _tappable = false;
    bool _pressed = false;
};

/// Holds one view of the field inside the cross-fade switcher. The switcher deletes what it
/// faded out; the holder hands its view back to the stash first, so the collapsed and the
/// expanded view live as long as the field and can be shown again.
class ViewHolder final : public QWidget
{
public:
    ViewHolder(QWidget *view, QWidget *stash);
    ~ViewHolder() override;

    [[nodiscard]] QWidget *view() const { return _view; }

private:
    QPointer<QWidget> _view;
    QPointer<QWidget> _stash;
};

} // namespace qor_elements_detail
