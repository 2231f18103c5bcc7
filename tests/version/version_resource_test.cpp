// The version resources of the DLLs, read as Windows' file properties read them
// (GetFileVersionInfo, VerQueryValue) from the files that the loader loads.
#include "dar4410.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// The version resource of the DLL loaded under this name, or an empty block.
std::vector<char> versionBlock(const char *dll, std::string *path) {
    HMODULE module = LoadLibraryA(dll);
    if (module == nullptr) return {};
    char file[MAX_PATH];
    const DWORD length = GetModuleFileNameA(module, file, MAX_PATH);
    *path = std::string(file, length);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(file, &ignored);
    std::vector<char> block(size);
    if (size == 0 || !GetFileVersionInfoA(file, 0, size, block.data())) block.clear();
    return block;
}

std::string text(std::vector<char> &block, const char *name) {
    const std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
    char *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void **>(&value), &length) ||
        value == nullptr)
        return "(missing)";
    return std::string(value);
}

} // namespace

TEST(VersionResource, EachDllCarriesTheProjectVersion) {
    const DWORD high = (DWORD{DAR4410_VERSION_MAJOR} << 16) | DAR4410_VERSION_MINOR;
    const DWORD low = DWORD{DAR4410_VERSION_PATCH} << 16;
    for (const char *dll : {"DAR4410.dll", "VUDU4410.dll"}) {
        SCOPED_TRACE(dll);
        std::string path;
        std::vector<char> block = versionBlock(dll, &path);
        ASSERT_FALSE(block.empty()) << "no version resource in " << path;

        VS_FIXEDFILEINFO *fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void **>(&fixed), &length));
        ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
        EXPECT_EQ(fixed->dwFileVersionMS, high);
        EXPECT_EQ(fixed->dwFileVersionLS, low);
        EXPECT_EQ(fixed->dwProductVersionMS, high);
        EXPECT_EQ(fixed->dwProductVersionLS, low);
        EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

        EXPECT_EQ(text(block, "FileVersion"), DAR4410_VERSION_STRING);
        EXPECT_EQ(text(block, "ProductVersion"), DAR4410_VERSION_STRING);
        EXPECT_EQ(text(block, "ProductName"), "DAR4410");
        EXPECT_EQ(text(block, "OriginalFilename"), dll);
        EXPECT_EQ(text(block, "CompanyName"), "the DAR4410 developers");
        EXPECT_EQ(text(block, "LegalCopyright"),
                  "Copyright (c) 2026 the DAR4410 developers. MIT licence.");
    }
}
