#pragma once

#include <host_common/window_base.h>

#include <windows.h>

#include <optional>
#include <string>

/// The arguments of one window-procedure call.
struct Win32Message
{
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
};

/// A top-level Win32 window with one embedded content window: registers its class on first
/// use, creates itself scaled by the monitor's DPI, follows the user's light or dark title bar,
/// keeps the content window filling its client area and closes only when the content agrees.
class Win32Window
{
public:
    using Message = Win32Message;
    using MessageResult = LRESULT;
    /// The DWM attribute setter; replaced in tests.
    using WindowAttributeSetter = HRESULT(WINAPI *)(HWND, DWORD, LPCVOID, DWORD);

    explicit Win32Window(MonitorDpiSource monitorDpi);
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    /// Creates the window, hidden, at `origin` with `size` (logical pixels), destroying an
    /// earlier one first. False when the window or its content cannot be made.
    bool Open(const std::wstring &title, const Point &origin, const Size &size);
    /// Shows the window; true when it was visible before.
    bool Reveal();
    void Close();
    void EmbedContent(HWND content);
    void EmbedContent(NativeWindow content) { EmbedContent(reinterpret_cast<HWND>(content)); }
    [[nodiscard]] Rect ClientBounds() const;
    void SetExitOnClose(bool exitOnClose) { _exitOnClose = exitOnClose; }
    [[nodiscard]] HWND GetHandle() const { return _windowHandle; }

    static void ApplyTitleBarTheme(HWND window);
    static LRESULT CALLBACK RouteMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    /// The class name, fixed for the program.
    static const wchar_t *ClassName();
    /// Replaces the DWM attribute setter and returns the one before.
    static WindowAttributeSetter SetWindowAttributeSetter(WindowAttributeSetter setter);

protected:
    virtual LRESULT HandleMessage(const Win32Message &message);
    virtual bool AfterOpen() { return true; }
    virtual void BeforeClose() { }

    static std::optional<TopLevelMessage> ToTopLevelMessage(const Win32Message &message)
    {
        return TopLevelMessage {reinterpret_cast<NativeWindow>(message.window), message.message,
            message.wparam, message.lparam};
    }
    static LRESULT FromEngineResult(std::intptr_t result) { return result; }
    static bool IsFontChange(const Win32Message &message)
    {
        return message.message == WM_FONTCHANGE;
    }

private:
    /// Offers a close of the window to the content first; false when it turns the close down.
    bool ContentAgreesToClose();

    bool _exitOnClose = false;
    HWND _windowHandle = nullptr;
    HWND _contentHandle = nullptr;
    bool _askingContent = false;
    MonitorDpiSource _monitorDpi;
};
