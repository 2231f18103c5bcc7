// DAR4410.dll as the loader binds it. Wine loads a DLL even when one of its imports is
// missing (Windows refuses it) and leaves a slot that fails when called, so the import
// table is walked in memory and every slot compared with the stand-in's own function of
// that name. The exports are looked up the way the application does it: by decorated
// name only.
#include "dar4410.h"
#include "expected_names.h"
#include "sim_fixture.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Slot {
    std::string dll;
    std::string name;
    FARPROC bound;
};

// The DLL, name and bound address of every slot that a module imports, by walking its
// import descriptors and their name and address tables in memory.
std::vector<Slot> importSlots(HMODULE module) {
    const auto *base = reinterpret_cast<const unsigned char *>(module);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS32 *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<Slot> slots;
    for (const auto *d =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + dir.VirtualAddress);
         d->Name != 0; ++d) {
        const std::string dll = reinterpret_cast<const char *>(base + d->Name);
        const auto *names =
            reinterpret_cast<const IMAGE_THUNK_DATA32 *>(base + d->OriginalFirstThunk);
        const auto *bound = reinterpret_cast<const IMAGE_THUNK_DATA32 *>(base + d->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++bound) {
            if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) {
                slots.push_back({dll, "#ordinal", nullptr});
                continue;
            }
            const auto *byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            slots.push_back({dll, reinterpret_cast<const char *>(byName->Name),
                             reinterpret_cast<FARPROC>(bound->u1.Function)});
        }
    }
    return slots;
}

bool isDataLibrary(const std::string &dll) {
    return lstrcmpiA(dll.c_str(), "VUDU4410.dll") == 0;
}

HMODULE darModule() {
    return LoadLibraryA("DAR4410.dll");
}

TEST(DllBinding, EveryDataLibraryImportIsBoundToTheStandInsFunctionOfThatName) {
    const HMODULE dar = darModule();
    ASSERT_NE(nullptr, dar);
    const HMODULE vudu = GetModuleHandleA("VUDU4410.dll");
    ASSERT_NE(nullptr, vudu) << "DAR4410.dll did not load VUDU4410.dll";

    std::set<std::string> imported;
    for (const Slot &slot : importSlots(dar)) {
        if (!isDataLibrary(slot.dll)) continue;
        const FARPROC own = GetProcAddress(vudu, slot.name.c_str());
        EXPECT_NE(nullptr, own) << "VUDU4410.dll does not export " << slot.name;
        EXPECT_EQ(own, slot.bound) << slot.name << " is bound elsewhere";
        EXPECT_TRUE(imported.insert(slot.name).second) << slot.name << " imported twice";
    }
    std::set<std::string> expected;
    for (const ExpectedImport &e : kExpected_imports)
        if (isDataLibrary(e.dll)) expected.insert(e.name);
    EXPECT_EQ(expected, imported);
}

TEST(DllBinding, TheRunTimeImportsAreExactlyTheExpectedOnesAndBound) {
    // Every other slot is bound to its DLL's function of that name, not to a stub of the
    // loader; the (DLL, name) pairs are the expected ones, no more.
    const HMODULE dar = darModule();
    ASSERT_NE(nullptr, dar);
    std::set<std::pair<std::string, std::string>> imported;
    for (const Slot &slot : importSlots(dar)) {
        if (isDataLibrary(slot.dll)) continue;
        imported.insert({slot.dll, slot.name});
        const HMODULE module = GetModuleHandleA(slot.dll.c_str());
        ASSERT_NE(nullptr, module) << slot.dll;
        EXPECT_EQ(GetProcAddress(module, slot.name.c_str()), slot.bound)
            << slot.dll << " " << slot.name;
    }
    std::set<std::pair<std::string, std::string>> expected;
    for (const ExpectedImport &e : kExpected_imports)
        if (!isDataLibrary(e.dll)) expected.insert({e.dll, e.name});
    EXPECT_EQ(expected, imported);
}

TEST(DllBinding, ExportsAreFoundByTheirDecoratedNamesOnly) {
    const HMODULE dar = darModule();
    ASSERT_NE(nullptr, dar);
    for (const char *decorated : kExpected_exports) {
        EXPECT_NE(nullptr, GetProcAddress(dar, decorated)) << decorated;
        // "_a_CDCalcLevel@20" -> "a_CDCalcLevel@20", "a_CDCalcLevel", "_a_CDCalcLevel".
        const std::string withAt = std::string(decorated).substr(1);
        const std::string plain = withAt.substr(0, withAt.find('@'));
        for (const std::string &other : {withAt, plain, "_" + plain})
            EXPECT_EQ(nullptr, GetProcAddress(dar, other.c_str())) << other;
    }
}

// Each 16-bit argument travels in a 4-byte slot of which only the low 16 bits count,
// read as a signed number, whatever a caller leaves in the upper half.
using SlotPositionToWlen = double(__stdcall *)(uint32_t position);
using SlotWlenToFreq = double(__stdcall *)(double wavelength, uint32_t digits);

template <typename Function> Function exported(const char *decorated) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)(void)>(GetProcAddress(darModule(), decorated)));
}

TEST(DllBinding, SixteenBitArgumentsAreReadFromTheLowHalfOfTheirSlot) {
    CdGraphPos pos = {};
    pos.axisKind = AXIS_WAVELENGTH;
    pos.scale = 50.0;
    a_SetCdGraphDataPos(nullptr, &pos);
    const auto positionToWlen = exported<SlotPositionToWlen>("_a_PositionToWlen@4");
    const auto wlenToFreq = exported<SlotWlenToFreq>("_a_WlenToFreq@12");
    ASSERT_NE(nullptr, positionToWlen);
    ASSERT_NE(nullptr, wlenToFreq);

    const struct {
        uint32_t slot;
        double wavelength;
    } positions[] = {{0x0000012C, 1550.0},
                     {0xABCD012C, 1550.0},
                     {0x0001FFF6, 1240.0},
                     {0xFFFFFFF6, 1240.0},
                     {0x00008000, ((-32768.0 * 50.0) * 0.02) + 1250.0}};
    for (const auto &c : positions)
        EXPECT_BITS(c.wavelength, positionToWlen(c.slot)) << std::hex << c.slot;

    const struct {
        uint32_t slot;
        double frequency;
    } digits[] = {
        {0x00000003, 193.414}, {0x7FFF0003, 193.414}, {0x0000FFFF, 190.0}, {0x1234FFFF, 190.0}};
    for (const auto &c : digits)
        EXPECT_BITS(c.frequency, wlenToFreq(1550.0, c.slot)) << std::hex << c.slot;
}

} // namespace
