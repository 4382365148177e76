/*
 * Drives real Win32 windows through their life with a test embedding in place of the engine:
 * creation scaled by DPI, the first reveal, resizing, closing, message routing, class registration
 * and the title bar theme. Messages are sent with SendMessageW, which returns only after the
 * window procedure has run, so results can be checked on the next line without a message loop.
 * Only the quit message has to be fetched from the thread's queue. The fixture owns the embedding
 * and the plugin record that the windows refer to; windows are locals of the test bodies and so
 * are gone before it.
 */
#include "test_embedding.h"

#include <host_common/engine_window.h>
#include <host_windows/win32_window.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using MainWindow = EngineWindow<Win32Window>;

// Written by the callback from recordingRegistration; the count shows whether registration ran at
// all, the pointer which engine it was given.
struct PluginCalls
{
    int count = 0;
    PluginRegistry *registry = nullptr;
};

// The callback holds a reference to `calls`, not a copy, so the record must outlive each window
// that was given the callback.
PluginRegistration recordingRegistration(PluginCalls &calls)
{
    return [&calls](PluginRegistry &registry) {
        ++calls.count;
        calls.registry = &registry;
    };
}

// Asks the system rather than the window code's own flag, so a class that was flagged but not
// really registered, or left behind, shows up.
bool classRegistered()
{
    WNDCLASSEXW info {};
    info.cbSize = sizeof(info);
    return GetClassInfoExW(GetModuleHandleW(nullptr), Win32Window::ClassName(), &info) != 0;
}

// Takes every pending message off the queue and says whether a quit message with `code` was one.
bool takeQuitMessage(WPARAM *code)
{
    MSG message;
    bool quit = false;
    // Other messages are dispatched, not dropped, so windows still alive get what was queued for
    // them. Without a quit message `code` keeps the caller's value, which is why callers preset it
    // to one that is not expected.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit = true;
            *code = message.wParam;
        } else {
            DispatchMessageW(&message);
        }
    }
    return quit;
}

Rect windowRect(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    return Rect {rect.left, rect.top, rect.right, rect.bottom};
}

class EngineWindowTest : public ::testing::Test
{
protected:
    // The quit message belongs to the thread, not to a window. One left here would be found by the
    // next test that looks for it.
    void TearDown() override
    {
        WPARAM ignored = 0;
        takeQuitMessage(&ignored);
    }

    TestEmbedding embedding;
    PluginCalls plugins;
    EngineProject project {"data\\assets", "data\\icudtl.dat", "data\\app.so", {"one"}};
};

// `expected` is in physical pixels and holds edges, not a size: the width is right minus left.
struct DpiCase
{
    unsigned dpi;
    Rect expected;
};

class WindowScale : public EngineWindowTest, public ::testing::WithParamInterface<DpiCase>
{
};

// The system clamps a window to the desktop, which is small under a headless display, so the
// size asked of CreateWindowExW is read back from WM_CREATE.
class CreationRecordingWindow final : public MainWindow
{
public:
    using MainWindow::MainWindow;
    Rect requested;

protected:
    // WM_CREATE arrives while Open is still inside CreateWindowExW. It reaches this override
    // because RouteMessage has already tied the object to the window at WM_NCCREATE, and because
    // Open runs after construction, when virtual calls go to the derived class.
    LRESULT HandleMessage(const Win32Message &message) override
    {
        if (message.message == WM_CREATE) {
            const auto *create = reinterpret_cast<const CREATESTRUCTW *>(message.lparam);
            // The creation data carries a position and a size; adding them gives edges, comparable
            // with the expected rectangle.
            requested = Rect {create->x, create->y, create->x + create->cx, create->y + create->cy};
        }
        return MainWindow::HandleMessage(message);
    }
};

TEST_P(WindowScale, CreatesTheWindowScaledByTheMonitorDpi)
{
    embedding.dpi = GetParam().dpi;
    CreationRecordingWindow window(embedding, project, recordingRegistration(plugins));
    ASSERT_TRUE(window.Open(L"orvane", Point {10, 10}, Size {1280, 720}));

    const Rect expected = GetParam().expected;
    EXPECT_EQ(window.requested.left, expected.left);
    EXPECT_EQ(window.requested.top, expected.top);
    EXPECT_EQ(window.requested.right - window.requested.left, expected.right - expected.left);
    EXPECT_EQ(window.requested.bottom - window.requested.top, expected.bottom - expected.top);
    // Only the position is compared on the real window, since its size may have been clamped.
    const Rect actual = windowRect(window.GetHandle());
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    // One question per Open, about the monitor nearest to the origin as it was passed in, before
    // scaling: the scale is not known until the monitor has answered.
    ASSERT_EQ(embedding.askedMonitors.size(), 1u);
    EXPECT_EQ(embedding.askedMonitors.front(),
        reinterpret_cast<NativeMonitor>(
            MonitorFromPoint(POINT {10, 10}, MONITOR_DEFAULTTONEAREST)));

    // The engine's view is made for the client area, not the whole window.
    const Rect client = window.ClientBounds();
    EXPECT_EQ(embedding.lastWidth, client.right - client.left);
    EXPECT_EQ(embedding.lastHeight, client.bottom - client.top);
}

// At 120 dpi the scale is 1.25: the origin 10 becomes 12.5 and is cut to 12, and 1280 x 720
// becomes 1600 x 900, so the edges lie at 1612 and 912. At 144 dpi the scale is 1.5, which gives
// 15, 1920 x 1080, and edges at 1935 and 1095.
INSTANTIATE_TEST_SUITE_P(Dpi, WindowScale,
    ::testing::Values(DpiCase {96, Rect {10, 10, 1290, 730}},
        DpiCase {120, Rect {12, 12, 1612, 912}}, DpiCase {144, Rect {15, 15, 1935, 1095}}),
    [](const auto &info) { return "dpi_" + std::to_string(info.param.dpi); });

TEST_F(EngineWindowTest, StaysHiddenUntilTheEngineDrawsItsFirstFrame)
{
    MainWindow window(embedding, project, recordingRegistration(plugins));
    ASSERT_TRUE(window.Open(L"orvane", Point {10, 10}, Size {1280, 720}));
    ASSERT_NE(embedding.controller, nullptr);

    EXPECT_FALSE(IsWindowVisible(window.GetHandle()));
    // Showing the window hangs on a frame being drawn, so a hidden window must have asked for one
    // by the time Open returns.
    EXPECT_EQ(embedding.controller->redraws, 1);
    EXPECT_EQ(plugins.count, 1);
    EXPECT_EQ(plugins.registry, embedding.controller->engine());
    EXPECT_EQ(embedding.lastProject.aotLibraryPath, "data\\app.so");
    EXPECT_EQ(embedding.lastProject.entryArguments, std::vector<std::string> {"one"});
    EXPECT_EQ(GetParent(embedding.controller->viewWindow()), window.GetHandle());

    embedding.controller->testEngine()->drawFrame();
    EXPECT_TRUE(IsWindowVisible(window.GetHandle()));
    // Reveal passes on what ShowWindow reports, the visibility before the call, so true here means
    // the frame had already shown the window.
    EXPECT_TRUE(window.Reveal()) << "a second reveal reports the window as already visible";
}

TEST_F(EngineWindowTest, OpenFailsWithoutEngineOrView)
{
    // Each pass lacks exactly one part: first the engine with the view present, then the view with
    // the engine present. Either gap must fail Open before plugins are registered.
    for (const bool withEngine : {false, true}) {
        embedding.withEngine = withEngine;
        embedding.withView = !withEngine;
        MainWindow window(embedding, project, recordingRegistration(plugins));
        EXPECT_FALSE(window.Open(L"orvane", Point {10, 10}, Size {1280, 720}));
        EXPECT_EQ(plugins.count, 0);
        // The window exists but never shows.
        ASSERT_NE(window.GetHandle(), nullptr);
        EXPECT_FALSE(IsWindowVisible(window.GetHandle()));
    }
}

TEST_F(EngineWindowTest, ContentFollowsTheClientArea)
{
    MainWindow window(embedding, project, recordingRegistration(plugins));
    ASSERT_TRUE(window.Open(L"orvane", Point {10, 10}, Size {800, 600}));
    const HWND content = embedding.controller->viewWindow();

    // These are outer sizes, so the client area is smaller and is read back instead of computed.
    // The second size grows in width and shrinks in height, so both directions are covered.
    for (const Size size : {Size {640, 480}, Size {1024, 300}}) {
        SetWindowPos(window.GetHandle(), nullptr, 0, 0, size.width, size.height,
            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const Rect client = window.ClientBounds();
        RECT contentClient {};
        // A client rectangle starts at 0, 0, so its right and bottom are the content's width and
        // height.
        GetClientRect(content, &contentClient);
        EXPECT_EQ(contentClient.right, client.right - client.left);
        EXPECT_EQ(contentClient.bottom, client.bottom - client.top);
    }
}

TEST_F(EngineWindowTest, ClosingPostsTheQuitMessageOnlyWithExitOnClose)
{
    for (const bool exitOnClose : {true, false}) {
        MainWindow window(embedding, project, recordingRegistration(plugins));
        ASSERT_TRUE(window.Open(L"orvane", Point {10, 10}, Size {1280, 720}));
        window.SetExitOnClose(exitOnClose);
        const HWND content = embedding.controller->viewWindow();

        // With the content's agreement the default handling destroys the window within this call;
        // WM_DESTROY then clears the handle and, if asked to, posts the quit message.
        SendMessageW(window.GetHandle(), WM_CLOSE, 0, 0);

        EXPECT_EQ(window.GetHandle(), nullptr);
        EXPECT_EQ(embedding.controller, nullptr) << "the engine goes with the window";
        EXPECT_FALSE(IsWindow(content));
        WPARAM code = 99;
        // Taking the message in each pass also empties the queue, or the quit of the first pass
        // would be counted in the second.
        EXPECT_EQ(takeQuitMessage(&code), exitOnClose);
        if (exitOnClose) {
            EXPECT_EQ(code, 0u);
        }
    }
}

// The content may hold work not yet saved: it is asked before the window goes, and a refusal
// keeps the window, its content and its engine as they are.
TEST_F(EngineWindowTest, ClosesOnlyWhenTheContentAgrees)
{
    MainWindow window(embedding, project, recordingRegistration(plugins));
    ASSERT_TRUE(window.Open(L"orvane", Point {10, 10}, Size {1280, 720}));
    window.SetExitOnClose(true);
    const HWND top = window.GetHandle();
    const HWND content = embedding.controller->viewWindow();

    // The refusal comes first because the same window has to survive it to be closed in the second
    // pass.
    for (const bool agrees : {false, true}) {
        SCOPED_TRACE(agrees ? "the content agrees" : "the content turns the close down");
        embedding.closeQueries.refuse = !agrees;
        // The counter runs on over both passes, so each is measured against its own start.
        const int askedBefore = embedding.closeQueries.asked;

        SendMessageW(top, WM_CLOSE, 0, 0);

        EXPECT_EQ(embedding.closeQueries.asked, askedBefore + 1);
        WPARAM code = 99;
        EXPECT_EQ(takeQuitMessage(&code), agrees);
        EXPECT_EQ(IsWindow(top) != 0, !agrees);
        EXPECT_EQ(IsWindow(content) != 0, !agrees);
        if (agrees) {
            EXPECT_EQ(window.GetHandle(), nullptr);
            EXPECT_EQ(embedding.controller, nullptr) << "the engine goes with the window";
        } else {
            EXPECT_EQ(window.GetHandle(), top);
            ASSERT_NE(embedding.controller, nullptr) << "the engine stays";
            EXPECT_EQ(GetParent(content), top);
        }
    }
}

// A second close while the content still decides about the first (its question is open) asks
// nothing more; the first answer decides, and the window goes once.
TEST_F(EngineWindowTest, ACloseWhileTheContentDecidesIsTurnedDown)
{
    MainWindow window(embedding, project, recordingRegistration(plugins));
    ASSERT_TRUE(window.Open(L"orvane", Point {10, 10}, Size {1280, 720}));
    const HWND top = window.GetHandle();
    bool nestedSent = false;
    // A close that is turned down returns 0, so the preset -1 shows that the nested call really
    // gave an answer.
    LRESULT nestedResult = -1;
    bool nestedLeftTheWindow = false;
    // Runs inside the outer close, while the content is being asked. The flag lets it send only
    // one nested close; without it, a window that asked again would call back here without end.
    embedding.closeQueries.whileAsked = [&] {
        if (nestedSent)
            return;
        nestedSent = true;
        nestedResult = SendMessageW(top, WM_CLOSE, 0, 0);
        // Recorded at this moment, because the outer close goes through afterwards and takes both
        // the window and the engine with it.
        nestedLeftTheWindow = IsWindow(top) && embedding.controller;
    };

    SendMessageW(top, WM_CLOSE, 0, 0);

    EXPECT_EQ(embedding.closeQueries.asked, 1);
    EXPECT_EQ(nestedResult, 0);
    EXPECT_TRUE(nestedLeftTheWindow) << "the content was torn down while it decided";
    EXPECT_FALSE(IsWindow(top));
    EXPECT_EQ(embedding.controller, nullptr);
}

TEST_F(EngineWindowTest, OffersMessagesToTheEngineFirst)
{
    MainWindow window(embedding, project, recordingRegistration(plugins));
    ASSERT_TRUE(window.Open(L"orvane", Point {10, 10}, Size {1280, 720}));
    TestEngine *engine = embedding.controller->testEngine();
    engine->claimedMessage = WM_USER + 7;
    engine->claimedResult = 4242;

    // The default handling returns 0 for a message in the WM_USER range, so 4242 can only have
    // come from the engine.
    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_USER + 7, 0, 0), 4242);
    SendMessageW(window.GetHandle(), WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(engine->fontReloads, 1);
}

TEST_F(EngineWindowTest, RegistersTheClassOnceAndUnregistersItWithTheLastWindow)
{
    // Holds only if each window object of earlier tests is gone: the class is counted by living
    // objects, from constructor to destructor, not by open windows.
    ASSERT_FALSE(classRegistered());
    auto first = std::make_unique<MainWindow>(embedding, project, recordingRegistration(plugins));
    auto second = std::make_unique<MainWindow>(embedding, project, recordingRegistration(plugins));
    ASSERT_TRUE(first->Open(L"one", Point {10, 10}, Size {320, 200}));
    ASSERT_TRUE(second->Open(L"two", Point {20, 20}, Size {320, 200}));
    EXPECT_TRUE(classRegistered());

    // Opening again replaces the window; the class stays.
    const HWND replaced = first->GetHandle();
    // Open closes the old window first. Two objects are alive at that point, so this close does
    // not unregister the class.
    ASSERT_TRUE(first->Open(L"one again", Point {10, 10}, Size {320, 200}));
    EXPECT_FALSE(IsWindow(replaced));
    EXPECT_TRUE(IsWindow(first->GetHandle()));

    first.reset();
    EXPECT_TRUE(classRegistered()) << "a window object is still alive";
    second->Close();
    EXPECT_TRUE(classRegistered()) << "closing is not the end of the object";
    // The destructor lowers the count before it closes, so for the last object the close sees 0
    // and unregisters the class, even though its window went earlier.
    second.reset();
    EXPECT_FALSE(classRegistered());
}

// The title bar follows the user's "AppsUseLightTheme" value.

const wchar_t *const personalizeKey
    = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// The value starts at -1, which is neither TRUE nor FALSE, so an entry that was never filled in
// matches no expectation.
struct AttributeCall
{
    HWND window = nullptr;
    DWORD attribute = 0;
    BOOL value = -1;
    DWORD size = 0;
};
// Global because the setter is a plain function pointer and cannot carry an object; SetUp empties
// it for each case.
std::vector<AttributeCall> attributeCalls;

HRESULT WINAPI recordAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    // The value is copied at once: the pointer leads to a local variable of ApplyTitleBarTheme,
    // which is gone after the call.
    attributeCalls.push_back({window, attribute, *static_cast<const BOOL *>(value), size});
    return S_OK;
}

// Works on the current user's real registry value, so each case saves it first and puts it back
// afterwards, and swaps the DWM setter for the recorder meanwhile.
class TitleBarTheme : public EngineWindowTest,
                      public ::testing::WithParamInterface<std::optional<DWORD>>
{
protected:
    void SetUp() override
    {
        DWORD size = sizeof(_saved);
        // Whether the value existed is kept apart from its content: an absent one leaves `_saved`
        // at 0, which would otherwise be restored as the dark theme.
        _hadValue = RegGetValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme",
                        RRF_RT_REG_DWORD, nullptr, &_saved, &size)
            == ERROR_SUCCESS;
        _previousSetter = Win32Window::SetWindowAttributeSetter(&recordAttribute);
        attributeCalls.clear();
    }
    void TearDown() override
    {
        Win32Window::SetWindowAttributeSetter(_previousSetter);
        if (_hadValue)
            setValue(_saved);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme");
        EngineWindowTest::TearDown();
    }
    // No value means the entry is deleted, which is how the "absent" case is made.
    static void setValue(std::optional<DWORD> value)
    {
        if (value) {
            RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme", REG_DWORD,
                &*value, sizeof(DWORD));
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme");
        }
    }

private:
    DWORD _saved = 0;
    bool _hadValue = false;
    Win32Window::WindowAttributeSetter _previousSetter = nullptr;
};

TEST_P(TitleBarTheme, DarkTitleBarOnlyWhenAppsUseTheDarkTheme)
{
    const std::optional<DWORD> value = GetParam();
    // Must come before Open, which reads the registry once while it creates the window.
    setValue(value);
    MainWindow window(embedding, project, recordingRegistration(plugins));
    ASSERT_TRUE(window.Open(L"orvane", Point {10, 10}, Size {1280, 720}));

    if (!value) {
        // When the value cannot be read, the setter is not called at all, rather than called with
        // FALSE.
        EXPECT_TRUE(attributeCalls.empty()) << "the title bar keeps its default look";
        return;
    }
    ASSERT_EQ(attributeCalls.size(), 1u);
    EXPECT_EQ(attributeCalls[0].window, window.GetHandle());
    EXPECT_EQ(attributeCalls[0].attribute, 20u);
    EXPECT_EQ(attributeCalls[0].size, 4u);
    // The two values run opposite ways: the registry says "light", the attribute "dark", so 0 must
    // arrive as TRUE and 1 as FALSE.
    EXPECT_EQ(attributeCalls[0].value, *value == 0 ? TRUE : FALSE);

    // A change of the system colours reads the value again.
    setValue(*value == 0 ? 1 : 0);
    SendMessageW(window.GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    ASSERT_EQ(attributeCalls.size(), 2u);
    EXPECT_EQ(attributeCalls[1].value, *value == 0 ? FALSE : TRUE);
}

INSTANTIATE_TEST_SUITE_P(AppsUseLightTheme, TitleBarTheme,
    ::testing::Values(std::optional<DWORD>(0), std::optional<DWORD>(1), std::optional<DWORD>()),
    [](const auto &info) {
        // Tests for absence first, since reading an empty optional is undefined; then 1 is named
        // "light" and 0 "dark".
        return std::string(!info.param ? "absent" : (*info.param ? "light" : "dark"));
    });

} // namespace
