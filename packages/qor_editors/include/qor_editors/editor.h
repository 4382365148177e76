#pragma once

#include <qor_constants/qor_constants.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace qor_editors {

class ElementSwitcher;
class QorEditorModel;

/// An editor's elements as one scrolling column: each element's view from the element builder,
/// shown or hidden by its switcher. The column scrolls where the model's scroll controller
/// asks, focuses the initial element once its first frame is drawn, and a tap anywhere in an
/// element makes it the model's active element without moving it. A field that takes the focus
/// by the keyboard is scrolled just into view; a field in view never moves.
///
/// It takes the model and the number of elements when it joins a view tree that has the model;
/// a host that changes the model's element list later does not change the column.
class QorEditorElement final : public QWidget
{
    Q_OBJECT
public:
    QorEditorElement(const QList<EditorElements> &elementList, EditorElements initialElement,
        const QString &switchKey, int columnCount, const QString &keyPrefix, bool startCollapsed,
        QWidget *parent = nullptr);
    ~QorEditorElement() override;
    Q_DISABLE_COPY_MOVE(QorEditorElement)

    /// A new key restarts every element view below a switcher; the same key keeps them.
    void setSwitchKey(const QString &switchKey);
    [[nodiscard]] QString switchKey() const { return _switchKey; }

    [[nodiscard]] int elementCount() const { return int(_switchers.size()); }
    [[nodiscard]] ElementSwitcher *switcherAt(int index) const;
    /// The entry that holds the element's switcher; taps inside it focus the element.
    [[nodiscard]] QWidget *entryAt(int index) const;
    [[nodiscard]] QScrollArea *scrollArea() const { return _scrollArea; }
    [[nodiscard]] bool isScrolling() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start();
    void scrollToIndex(int index, int durationMs);
    /// Scrolls by as little as brings the whole field into view; a field in view stays put.
    void bringIntoView(QWidget *field);
    [[nodiscard]] int entryIndexOf(const QObject *object) const;

    QList<EditorElements> _elementList;
    EditorElements _initialElement;
    QString _switchKey;
    int _columnCount;
    QString _keyPrefix;
    bool _startCollapsed;

    QPointer<QorEditorModel> _notifier;
    int _elementCount = 0;
    bool _started = false;
    QScrollArea *_scrollArea = nullptr;
    QVBoxLayout *_column = nullptr;
    QList<QWidget *> _entries;
    QList<ElementSwitcher *> _switchers;
    QVariantAnimation *_scroll = nullptr;
    int _pressedEntry = -1;
    // While a tap makes its element active: the element is not scrolled to.
    bool _tapping = false;
};

} // namespace qor_editors
