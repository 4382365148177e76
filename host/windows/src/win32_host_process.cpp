#include <host_windows/win32_host_process.h>

#include <host_windows/host_utilities.h>

#include <objbase.h>
#include <windows.h>

void Win32HostProcess::PrepareConsole()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        OpenDebugConsole(_embedding);
}

void Win32HostProcess::EnterApartment()
{
    // A failure (another apartment already entered) changes nothing for the program.
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void Win32HostProcess::LeaveApartment()
{
    CoUninitialize();
}

std::vector<std::string> Win32HostProcess::CollectEntryArguments()
{
    return ::CollectEntryArguments();
}

void Win32HostProcess::RunMessageLoop()
{
    MSG message;
    // GetMessageW answers -1 on failure; looping on "non-zero" would then never end.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
