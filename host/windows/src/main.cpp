#include <host_common/host_start.h>
#include <host_common/platform_plugins.h>
#include <host_windows/win32_host_process.h>
#include <host_windows/win32_window.h>
#include <orvane_engine/qt_embedding.h>

#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    // Qt reads the command line itself on Windows; it only needs arguments that live as long.
    static char programName[] = "orvane";
    static char *argv[] = {programName, nullptr};
    static int argc = 1;
    QtEmbedding embedding(argc, argv);
    Win32HostProcess process(embedding);
    return RunHost<Win32Window>(process, embedding, &RegisterPlatformPlugins);
}
