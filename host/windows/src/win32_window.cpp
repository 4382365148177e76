#include <host_windows/win32_window.h>

#include "resource.h"

#include <dwmapi.h>

namespace {

// Attribute 20 of DwmSetWindowAttribute: the immersive dark title bar.
constexpr DWORD immersiveDarkModeAttribute = 20;

// Created on first use and never freed: the class may outlive every window object.
struct WindowClassRecord
{
    bool registered = false;
};

WindowClassRecord &windowClassRecord()
{
    static auto *record = new WindowClassRecord;
    return *record;
}

int liveWindowCount = 0;

Win32Window::WindowAttributeSetter windowAttributeSetter = &DwmSetWindowAttribute;

int scaled(int value, double scale)
{
    return static_cast<int>(value * scale);
}

void registerWindowClass()
{
    WNDCLASSW windowClass {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &Win32Window::RouteMessage;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = Win32Window::ClassName();
    RegisterClassW(&windowClass);
}

// Scales the title bar and borders with the monitor where the system offers it.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI *)(HWND);
    if (FARPROC found = GetProcAddress(user32, "EnableNonClientDpiScaling")) {
        // Through a plain function pointer: the documented way to change a function's type.
        auto enable
            = reinterpret_cast<EnableNonClientDpiScaling>(reinterpret_cast<void (*)()>(found));
        enable(window);
    }
    FreeLibrary(user32);
}

} // namespace

Win32Window::Win32Window(MonitorDpiSource monitorDpi)
    : _monitorDpi(std::move(monitorDpi))
{
    ++liveWindowCount;
}

Win32Window::~Win32Window()
{
    --liveWindowCount;
    Close();
}

const wchar_t *Win32Window::ClassName()
{
    return L"ORVANE_MAIN_WINDOW";
}

Win32Window::WindowAttributeSetter Win32Window::SetWindowAttributeSetter(
    WindowAttributeSetter setter)
{
    const WindowAttributeSetter previous = windowAttributeSetter;
    windowAttributeSetter = setter;
    return previous;
}

bool Win32Window::Open(const std::wstring &title, const Point &origin, const Size &size)
{
    Close();

    WindowClassRecord &record = windowClassRecord();
    if (!record.registered) {
        registerWindowClass();
        record.registered = true;
    }

    const POINT target {origin.x, origin.y};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const unsigned dpi = _monitorDpi ? _monitorDpi(reinterpret_cast<NativeMonitor>(monitor)) : 96;
    const double scale = dpi / 96.0;

    HWND window = CreateWindowExW(0, ClassName(), title.c_str(), WS_OVERLAPPEDWINDOW,
        scaled(origin.x, scale), scaled(origin.y, scale), scaled(size.width, scale),
        scaled(size.height, scale), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;

    ApplyTitleBarTheme(window);
    return AfterOpen();
}

bool Win32Window::Reveal()
{
    return ShowWindow(_windowHandle, SW_SHOWNORMAL) != 0;
}

void Win32Window::Close()
{
    BeforeClose();
    if (_windowHandle) {
        DestroyWindow(_windowHandle);
        _windowHandle = nullptr;
    }
    if (liveWindowCount == 0) {
        UnregisterClassW(ClassName(), nullptr);
        windowClassRecord().registered = false;
    }
}

void Win32Window::EmbedContent(HWND content)
{
    _contentHandle = content;
    // A window made a child with SetParent must carry the child style itself, or the system
    // (and the content's own toolkit) still takes it for a top-level window.
    const LONG_PTR style = GetWindowLongPtrW(content, GWL_STYLE);
    SetWindowLongPtrW(content, GWL_STYLE,
        (style & ~LONG_PTR(WS_POPUP | WS_OVERLAPPEDWINDOW)) | WS_CHILD | WS_CLIPSIBLINGS);
    SetParent(content, _windowHandle);
    const Rect frame = ClientBounds();
    MoveWindow(
        content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(_contentHandle);
}

Rect Win32Window::ClientBounds() const
{
    RECT frame {};
    GetClientRect(_windowHandle, &frame);
    return Rect {frame.left, frame.top, frame.right, frame.bottom};
}

void Win32Window::ApplyTitleBarTheme(HWND window)
{
    DWORD light = 0;
    DWORD size = sizeof(light);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER,
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", L"AppsUseLightTheme",
        RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (status != ERROR_SUCCESS)
        return;
    const BOOL dark = light == 0 ? TRUE : FALSE;
    windowAttributeSetter(window, immersiveDarkModeAttribute, &dark, sizeof(dark));
}

LRESULT CALLBACK Win32Window::RouteMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->_windowHandle = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->HandleMessage(Win32Message {window, message, wparam, lparam});
    return DefWindowProcW(window, message, wparam, lparam);
}

bool Win32Window::ContentAgreesToClose()
{
    if (!_contentHandle)
        return true;
    // A close asked for while the content is still deciding (the close box clicked again
    // behind its question) is turned down: the first answer decides.
    if (_askingContent)
        return false;
    static const UINT closeQuery = RegisterWindowMessageW(contentCloseQueryMessageName);
    if (closeQuery == 0)
        return true;
    _askingContent = true;
    const LRESULT refused = SendMessageW(_contentHandle, closeQuery, 0, 0);
    _askingContent = false;
    return refused == 0;
}

LRESULT Win32Window::HandleMessage(const Win32Message &message)
{
    switch (message.message) {
    case WM_CLOSE:
        // The content may hold work the user has not saved; it can turn the close down (and
        // ask the user) before anything of the window goes. Agreed, the default handling
        // destroys the window.
        if (!ContentAgreesToClose())
            return 0;
        break;
    case WM_DESTROY:
        _windowHandle = nullptr;
        Close();
        if (_exitOnClose)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        const auto *suggested = reinterpret_cast<const RECT *>(message.lparam);
        SetWindowPos(message.window, nullptr, suggested->left, suggested->top,
            suggested->right - suggested->left, suggested->bottom - suggested->top,
            SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (_contentHandle) {
            const Rect frame = ClientBounds();
            MoveWindow(_contentHandle, frame.left, frame.top, frame.right - frame.left,
                frame.bottom - frame.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (_contentHandle)
            SetFocus(_contentHandle);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplyTitleBarTheme(message.window);
        return 0;
    default:
        break;
    }
    // The message's own handle: after WM_DESTROY the stored one is gone, and the closing
    // messages still need the default handling.
    return DefWindowProcW(message.window, message.message, message.wparam, message.lparam);
}
