#pragma once

#include <host_common/engine_window.h>

#include <string>
#include <vector>

/// The process-wide steps of start-up that differ per platform.
class HostProcess
{
public:
    virtual ~HostProcess() = default;
    /// Makes the program's output reach a console where there is one.
    virtual void PrepareConsole() = 0;
    virtual void EnterApartment() = 0;
    virtual void LeaveApartment() = 0;
    /// The command-line arguments without the program name, as UTF-8.
    [[nodiscard]] virtual std::vector<std::string> CollectEntryArguments() = 0;
    /// Runs until the main window's closing ends the loop.
    virtual void RunMessageLoop() = 0;
};

/// The engine project of a data folder: its assets folder, ICU data file and application module.
inline EngineProject MakeEngineProject(const std::string &dataFolder)
{
#ifdef _WIN32
    const std::string separator = "\\";
#else
    const std::string separator = "/";
#endif
    EngineProject project;
    project.assetsPath = dataFolder + separator + "assets";
    project.icuDataPath = dataFolder + separator + "icudtl.dat";
    project.aotLibraryPath = dataFolder + separator + "app.so";
    return project;
}

/// The program's start-up: prepares the process, opens the main window on the engine project
/// of `dataFolder`, runs the message loop and returns the exit code (1 when the window cannot
/// be opened).
template<typename WindowBase>
int RunHost(HostProcess &process, UiEmbedding &embedding, const PluginRegistration &registerPlugins,
    const std::string &dataFolder = "data")
{
    process.PrepareConsole();
    process.EnterApartment();
    EngineProject project = MakeEngineProject(dataFolder);
    project.entryArguments = process.CollectEntryArguments();
    auto window = std::make_unique<EngineWindow<WindowBase>>(embedding, project, registerPlugins);
    // A failed start leaves the apartment to the end of the process.
    if (!window->Open(L"orvane", Point {10, 10}, Size {1280, 720}))
        return 1;
    window->SetExitOnClose(true);
    process.RunMessageLoop();
    process.LeaveApartment();
    window.reset();
    return 0;
}
