#pragma once

#include <QListView>

#include <functional>

class HeaderValuesModel;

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
