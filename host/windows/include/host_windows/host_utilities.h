#pragma once

#include <orvane_embedding/embedding.h>

#include <string>
#include <vector>

/// Opens a console of the program's own and points the standard streams at it; used when the
/// program runs under a debugger without a console to attach to.
void OpenDebugConsole(UiEmbedding &embedding);

/// The process's command-line arguments without the program name, as UTF-8.
std::vector<std::string> CollectEntryArguments();
/// The same for a given command line.
std::vector<std::string> CollectEntryArguments(const wchar_t *commandLine);

/// UTF-8 of a zero-terminated UTF-16 text; empty for none and for a text that cannot be
/// converted (an unpaired surrogate).
std::string WideToUtf8(const wchar_t *text);
