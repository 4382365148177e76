/*
 * Helpers around the process's edges: a console for debugging, and the command line turned from
 * UTF-16 into UTF-8. The collector without parameters hands the process's own command line to its
 * overload, which passes each argument after the first through WideToUtf8. An argument that cannot
 * be converted stays in the list as an empty string, so later ones keep their positions.
 */
#include <host_windows/host_utilities.h>

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <io.h>
#include <iostream>
#include <limits>

void OpenDebugConsole(UiEmbedding &embedding)
{
    if (!AllocConsole())
        return;
    if (!std::freopen("CONOUT$", "w", stdout))
        _dup2(_fileno(stdout), 1);
    if (!std::freopen("CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    embedding.resyncOutputStreams();
}

std::vector<std::string> CollectEntryArguments()
{
    return CollectEntryArguments(GetCommandLineW());
}

std::vector<std::string> CollectEntryArguments(const wchar_t *commandLine)
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(commandLine, &count);
    if (!arguments)
        return {};
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i)
        result.push_back(WideToUtf8(arguments[i]));
    // The array and its strings are one block, so this single call frees both, after the copies
    // are made.
    LocalFree(arguments);
    return result;
}

std::string WideToUtf8(const wchar_t *text)
{
    if (!text)
        return {};
    // The length -1 counts the terminator too: "é" needs 3, so 2 bytes are kept. Empty text gives
    // 1 and invalid text 0, which leave 0 and -1 for the check below.
    const int needed = WideCharToMultiByte(
        CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    const int targetLength = needed - 1;
    const std::string::size_type largest = std::string().max_size();
    if (targetLength <= 0 || static_cast<std::string::size_type>(targetLength) > largest)
        return {};
    const std::size_t sourceLength = std::wcslen(text);
    if (sourceLength > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    std::string result(static_cast<std::size_t>(targetLength), '\0');
    const int converted = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text,
        static_cast<int>(sourceLength), result.data(), targetLength, nullptr, nullptr);
    if (converted == 0)
        return {};
    return result;
}
