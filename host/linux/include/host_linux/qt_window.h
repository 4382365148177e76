#pragma once

#include <host_common/window_base.h>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QEvent;

/// The window base on Qt: a top-level widget with one embedded content widget, created
/// hidden, placed and sized by the screen's DPI, and keeping the content filling it.
class QtWindow
{
public:
    using Message = QEvent *;
    /// True when the message was handled and goes no further.
    using MessageResult = bool;

    explicit QtWindow(MonitorDpiSource monitorDpi);
    virtual ~QtWindow();
    QtWindow(const QtWindow &) = delete;
    QtWindow &operator=(const QtWindow &) = delete;

    /// Creates the window, hidden, at `origin` with `size` (logical pixels), destroying an
    /// earlier one first. False when its content cannot be made.
    bool Open(const std::wstring &title, const Point &origin, const Size &size);
    /// Shows the window; true when it was visible before.
    bool Reveal();
    void Close();
    /// `content` is the address of the content widget.
    void EmbedContent(NativeWindow content);
    [[nodiscard]] Rect ClientBounds() const;
    void SetExitOnClose(bool exitOnClose) { _exitOnClose = exitOnClose; }
    [[nodiscard]] QWidget *GetHandle() const { return _window.get(); }

    /// Called by the top-level widget for each of its events.
    bool RouteMessage(QEvent *event);

protected:
    virtual bool HandleMessage(QEvent *const &message);
    virtual bool AfterOpen() { return true; }
    virtual void BeforeClose() { }

    // The engine's view is a widget of its own and gets its events directly.
    static std::optional<TopLevelMessage> ToTopLevelMessage(QEvent *const &)
    {
        return std::nullopt;
    }
    static bool FromEngineResult(std::intptr_t) { return true; }
    static bool IsFontChange(QEvent *const &message);

private:
    void windowGone(bool deferDeletion);

    bool _exitOnClose = false;
    std::unique_ptr<QWidget> _window;
    QPointer<QWidget> _content;
    MonitorDpiSource _monitorDpi;
};
