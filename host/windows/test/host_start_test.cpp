/*
 * Drives RunHost with a scripted process and a fake embedding, then checks what both recorded.
 * Each RecordingProcess override logs its step, and its message loop finds the open window, posts
 * a close to it and pumps until the quit message. One test follows a full run to result 0; the
 * other gives the host an incomplete controller and expects 1 before the loop is reached.
 */
#include "test_embedding.h"

#include <host_common/host_start.h>
#include <host_windows/win32_window.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the start-up steps; its message loop closes the main window as a user would.
class RecordingProcess final : public HostProcess
{
public:
    void PrepareConsole() override { steps.push_back("console"); }
    void EnterApartment() override { steps.push_back("enter apartment"); }
    void LeaveApartment() override { steps.push_back("leave apartment"); }
    std::vector<std::string> CollectEntryArguments() override
    {
        steps.push_back("arguments");
        return {"first", "second"};
    }
    void RunMessageLoop() override
    {
        steps.push_back("message loop");
        HWND window = FindWindowW(Win32Window::ClassName(), L"orvane");
        // Read before the close is posted and before this loop pumps anything, while no frame has
        // been drawn yet.
        wasVisible = IsWindowVisible(window) != 0;
        PostMessageW(window, WM_CLOSE, 0, 0);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        quitCode = message.wParam;
    }

    std::vector<std::string> steps;
    // Starts at the opposite of the expected value, as quitCode does with 99, so a loop that never
    // ran cannot pass the checks.
    bool wasVisible = true;
    WPARAM quitCode = 99;
};

TEST(HostStart, RunsTheStartUpInOrderAndEndsWithTheWindow)
{
    TestEmbedding embedding;
    RecordingProcess process;
    std::vector<std::string> registrations;
    const PluginRegistration registration = [&](PluginRegistry &registry) {
        (void)registry.registrarForPlugin("probe");
        registrations.push_back("registered");
    };

    EXPECT_EQ(RunHost<Win32Window>(process, embedding, registration), 0);

    EXPECT_EQ(process.steps,
        (std::vector<std::string> {
            "console", "enter apartment", "arguments", "message loop", "leave apartment"}));
    EXPECT_EQ(registrations.size(), 1u);
    EXPECT_FALSE(process.wasVisible) << "no frame was drawn";
    EXPECT_EQ(process.quitCode, 0u);
    EXPECT_EQ(embedding.lastProject.assetsPath, "data\\assets");
    EXPECT_EQ(embedding.lastProject.icuDataPath, "data\\icudtl.dat");
    EXPECT_EQ(embedding.lastProject.aotLibraryPath, "data\\app.so");
    EXPECT_EQ(embedding.lastProject.entryArguments, (std::vector<std::string> {"first", "second"}));
    // The controller's destructor clears this pointer, so null means it was destroyed before
    // RunHost returned.
    EXPECT_EQ(embedding.controller, nullptr);
}

TEST(HostStart, EndsWithOneWhenTheWindowCannotOpen)
{
    for (const bool withEngine : {false, true}) {
        TestEmbedding embedding;
        embedding.withEngine = withEngine;
        // Exactly one half is missing per pass: first the engine, then the view.
        embedding.withView = !withEngine;
        RecordingProcess process;

        EXPECT_EQ(RunHost<Win32Window>(process, embedding, {}), 1);

        // No message loop, and the apartment is left to the end of the process.
        EXPECT_EQ(
            process.steps, (std::vector<std::string> {"console", "enter apartment", "arguments"}));
        // A null title matches any window of the class, so the failed start may leave none behind.
        EXPECT_EQ(FindWindowW(Win32Window::ClassName(), nullptr), nullptr);
    }
}

} // namespace
