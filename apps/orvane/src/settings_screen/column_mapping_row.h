#pragma once

#include "settings_screen/mapping_drop_target.h"

#include <import/column_mapping.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class AnimatedHeightBox;
class QLabel;
class QProgressBar;
class QToolButton;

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
