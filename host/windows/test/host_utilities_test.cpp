/*
 * Table-driven checks of command-line splitting and of UTF-16 to UTF-8 conversion. Each row pairs
 * an input with the exact bytes expected, and its name becomes the test's suffix. Both tables
 * include an unpaired surrogate, which empties the whole argument or text instead of dropping one
 * character.
 */
#include <host_windows/host_utilities.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ArgumentsCase
{
    const char *name;
    const wchar_t *commandLine;
    std::vector<std::string> expected;
};

class EntryArguments : public ::testing::TestWithParam<ArgumentsCase>
{
};

TEST_P(EntryArguments, DropsTheProgramNameAndConvertsToUtf8)
{
    EXPECT_EQ(CollectEntryArguments(GetParam().commandLine), GetParam().expected);
}

// The "e" of the non-ASCII row sits in its own literal because a hex escape takes in every hex
// digit after it, so \x9fe would be read as one escape.
INSTANTIATE_TEST_SUITE_P(CommandLines, EntryArguments,
    ::testing::Values(ArgumentsCase {"program_only", L"orvane.exe", {}},
        ArgumentsCase {"quoted_program_and_words",
            L"\"C:\\Program Files\\orvane.exe\" --first \"two words\"", {"--first", "two words"}},
        ArgumentsCase {"non_ascii", L"orvane.exe Gr\u00fc\u00dfe \u65e5\u672c",
            {"Gr\xc3\xbc\xc3\x9f"
             "e",
                "\xe6\x97\xa5\xe6\x9c\xac"}},
        // An argument that cannot be converted keeps its place, empty.
        ArgumentsCase {"unconvertible", L"orvane.exe a \xd800 b", {"a", "", "b"}}),
    [](const auto &info) { return std::string(info.param.name); });

struct Utf8Case
{
    const char *name;
    const wchar_t *text;
    std::string expected;
};

class WideText : public ::testing::TestWithParam<Utf8Case>
{
};

TEST_P(WideText, ConvertsOrGivesEmpty)
{
    EXPECT_EQ(WideToUtf8(GetParam().text), GetParam().expected);
}

// A surrogate pair: 0x10000 + (0x3d << 10) + 0x200 = 0x1F600.
const wchar_t astral[] = {0xd83d, 0xde00, 0}; // U+1F600
// 0xdc00 is a low surrogate with no high one before it, so the expected result is empty, not "ab".
const wchar_t unpaired[] = {L'a', 0xdc00, L'b', 0};

INSTANTIATE_TEST_SUITE_P(Texts, WideText,
    ::testing::Values(Utf8Case {"null", nullptr, ""}, Utf8Case {"empty", L"", ""},
        Utf8Case {"ascii", L"orvane", "orvane"},
        Utf8Case {"astral", astral, "\xf0\x9f\x98\x80"}, Utf8Case {"unpaired", unpaired, ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
