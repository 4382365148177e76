/*
 * Checks the icon group, version block and manifest linked into the running executable. A null
 * module in the lookups means the process's own image, so the test binary itself has to carry
 * these resources. resourceText and versionValue return an empty string when an item is missing,
 * which the tests then report as a failed check.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

#pragma pack(push, 2)
// Overlays the first six bytes of the group resource; the image entries after them are not read.
struct IconGroupHeader
{
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

std::string resourceText(LPCWSTR name, LPCWSTR type)
{
    HRSRC found = FindResourceW(nullptr, name, type);
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    const auto *data = static_cast<const char *>(LockResource(loaded));
    // The length comes from SizeofResource because resource data need not end in a null.
    return std::string(data, SizeofResource(nullptr, found));
}

std::wstring versionValue(const std::vector<char> &block, const wchar_t *name)
{
    // Strings are keyed by language and code page in hex: 0409, then 04e4, which is 1252.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    void *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0)
        return {};
    return std::wstring(static_cast<const wchar_t *>(value));
}

TEST(Resources, IconGroup101HoldsTenImages)
{
    const std::string group = resourceText(MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14));
    // Ends the test before the header is read from too few bytes, as with a missing group.
    ASSERT_GE(group.size(), sizeof(IconGroupHeader));
    const auto *header = reinterpret_cast<const IconGroupHeader *>(group.data());
    EXPECT_EQ(header->type, 1);
    EXPECT_EQ(header->count, 10);
    EXPECT_NE(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101)), nullptr);
}

TEST(Resources, VersionBlockNamesTheProduct)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, block.data()));

    EXPECT_EQ(versionValue(block, L"ProductName"), L"orvane");
    EXPECT_EQ(versionValue(block, L"FileDescription"), L"orvane");
    EXPECT_EQ(versionValue(block, L"InternalName"), L"orvane");
    EXPECT_EQ(versionValue(block, L"OriginalFilename"), L"orvane.exe");
    EXPECT_EQ(versionValue(block, L"FileVersion"), L"1.0.0+1");
    EXPECT_EQ(versionValue(block, L"ProductVersion"), L"1.0.0+1");
}

TEST(Resources, ManifestAsksForNoElevationAndPerMonitorDpi)
{
    const std::string manifest = resourceText(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    // The manifest is searched as plain text, so spelling, case and double quotes have to match
    // exactly.
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
    EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);
    for (const char *system :
        {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
            "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        EXPECT_NE(manifest.find(system), std::string::npos) << system;
}

} // namespace
