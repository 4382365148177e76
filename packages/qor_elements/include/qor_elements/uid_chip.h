#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_entities/entity_enums.h>

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

struct AppTheme;

/// The three colours a unique-id chip is drawn in.
struct UidChipColors
{
    QColor text, border, background;
    friend bool operator==(const UidChipColors &, const UidChipColors &) = default;
};

/// One chip: the text in the label style of its size on a rounded, outlined background.
/// With only a delete callback it shows a close mark that calls it; with a select callback it
/// is a selectable chip (a click anywhere calls it) and shows no close mark. It shows no
/// selected mark of its own, the caller's colours show selection, so a click reports true.
class UidChip : public QWidget
{
    Q_OBJECT
public:
    UidChip(std::function<void()> onDelete, std::function<void(bool)> onSelect, UidChipSizes size,
        const QString &text, const QColor &textColor, const QColor &borderColor,
        const QColor &backgroundColor, QWidget *parent = nullptr);
    ~UidChip() override;

    void setText(const QString &text);
    void setChipSize(UidChipSizes size);
    void setCallbacks(std::function<void()> onDelete, std::function<void(bool)> onSelect);
    void setColors(const UidChipColors &colors);

    [[nodiscard]] const QString &text() const { return _text; }
    [[nodiscard]] UidChipSizes chipSize() const { return _size; }
    /// The colours it draws with now.
    [[nodiscard]] virtual UidChipColors colors() const { return _colors; }
    [[nodiscard]] bool hasDeleteMark() const;
    [[nodiscard]] bool isSelectable() const { return bool(_onSelect); }
    /// Where the close mark is, in the chip's coordinates; empty without one.
    [[nodiscard]] QRect deleteMarkRect() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    /// A chip that can be dragged starts a drag here; the base one cannot.
    virtual bool startDrag(const QPoint &) { return false; }
    /// Painted on the disabled colour while its drag runs.
    bool _dragging = false;

private:
    std::function<void()> _onDelete;
    std::function<void(bool)> _onSelect;
    UidChipSizes _size;
    QString _text;
    UidChipColors _colors;
    QPoint _pressPos;
    bool _pressed = false;
};

/// One unique id as a chip coloured by its state; when draggable it carries its code as
/// plain text, the pointer carries a copy in the primary colour and the chip left behind
/// shows on the disabled colour.
class QorUidElement : public UidChip
{
    Q_OBJECT
public:
    QorUidElement(const QString &text, UidStates state, UidChipSizes size,
        std::function<void()> onDelete = {}, std::function<void(bool)> onSelect = {},
        bool draggable = false, QWidget *parent = nullptr);
    ~QorUidElement() override;

    [[nodiscard]] UidStates state() const { return _state; }
    void setState(UidStates state);
    [[nodiscard]] bool isDraggable() const { return _draggable; }
    void setDraggable(bool draggable) { _draggable = draggable; }

    [[nodiscard]] UidChipColors colors() const override;

    [[nodiscard]] static QColor getTextColor(UidStates state, const AppTheme &theme);
    [[nodiscard]] static QColor getColor(UidStates state, const AppTheme &theme);
    [[nodiscard]] static QColor getBorderColor(UidStates state, const AppTheme &theme);
    [[nodiscard]] static UidChipColors stateColors(UidStates state, const AppTheme &theme);
    /// The colours of the copy the pointer carries while a chip is dragged.
    [[nodiscard]] static UidChipColors dragColors(const AppTheme &theme);
    /// The colours of the chip left behind while it is dragged.
    [[nodiscard]] static UidChipColors draggedOriginColors(UidStates state, const AppTheme &theme);

protected:
    bool startDrag(const QPoint &pressPos) override;

private:
    UidStates _state;
    bool _draggable;
};
