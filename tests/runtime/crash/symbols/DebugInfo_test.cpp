/*
 * Builds symbol files and checks what can be looked up in them. Most tests start from the same
 * small sample, which is parsed from memory or written out and loaded by path; after that an
 * address can be turned into a function name and an offset. Relocation comes after parsing and
 * shifts the addresses that lookups accept. Damaged copies of the sample must be refused.
 */
#include "runtime/crash/symbols/DebugInfo.h"
#include "tests/TestHome.h"
#include "tools/vdi/VdiFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Functions at 0x1000 (main), 0x1010 (Foo::Foo), 0x1030 (Foo::~Foo),
// 0x1100 (ns::Foo::Run), 0x1180 (a special entry), in a segment
// 0x1000..0x1200, and a second segment at 0x3000 with no function.
std::vector<uint8_t> SampleFile(uint32_t build = 17528)
{
    // The functions are not in address order here, while the lookups expect each one to end where
    // the next higher one starts.
    return VdiFile::BuildSymbolFile(build,
                                    {{0x1100, "ns::Foo::Run"},
                                     {0x1000, "main"},
                                     {0x1010, "Foo::Foo"},
                                     {0x1030, "Foo::~Foo"},
                                     {0x1180, ""}},
                                    {{0x1000, 0x200}, {0x3000, 0x100}});
}

struct Lookup {
    long offset;
    std::string name;
};

Lookup Find(const DebugInfo& info, uintptr_t address)
{
    char name[256] = "";
    const long offset = info.LookupSymbol(address, name, sizeof name);
    // A negative offset means nothing was found; the name buffer is then ignored.
    return {offset, offset < 0 ? "" : name};
}

TEST(DebugInfo, LooksUpFunctionsAndTheirOffsets)
{
    const std::vector<uint8_t> file = SampleFile();
    DebugInfo info;
    ASSERT_TRUE(info.ParseDebugInfo(file.data(), file.size()));
    EXPECT_EQ(info.GetBuildNumber(), 17528u);

    struct Case {
        uintptr_t address;
        long offset;
        const char* name;
    };
    // An address belongs to the nearest function at or below it: 0x100F - 0x1000 = 15 in main, and
    // 0x11FF - 0x1180 = 0x7F in the entry without a name, reported as (special). The function has
    // to lie in the same segment: 0x3010 has functions below it, but none in its own.
    const Case cases[] = {
        {0x1000, 0, "main"},                 // the symbol base is the first function
        {0x100F, 15, "main"},
        {0x1010, 0, "Foo::Foo"},             // constructor
        {0x1031, 1, "Foo::~Foo"},            // destructor
        {0x1100, 0, "ns::Foo::Run"},         // member of a namespaced class
        {0x1181, 1, "(special)"},
        {0x11FF, 0x7F, "(special)"},         // the last function reaches the segment's end
        {0x1200, -1, ""},                    // the segment's end lies outside it
        {0x0FFF, -1, ""},
        {0x3010, -1, ""},                    // in a segment, but past every function
    };
    for (const Case& c : cases) {
        const Lookup found = Find(info, c.address);
        EXPECT_EQ(found.offset, c.offset) << std::hex << c.address;
        EXPECT_EQ(found.name, c.name) << std::hex << c.address;
    }
}

TEST(DebugInfo, RelocationAddsTheLoadBase)
{
    const std::vector<uint8_t> file = SampleFile();
    DebugInfo info;
    ASSERT_TRUE(info.ParseDebugInfo(file.data(), file.size()));
    info.Relocate(0x555500000000);
    // Less the base this is 0x1012, two bytes into Foo::Foo. The address without the base no
    // longer finds anything.
    EXPECT_EQ(Find(info, 0x555500001012).name, "Foo::Foo");
    EXPECT_EQ(Find(info, 0x1012).offset, -1);
}

TEST(DebugInfo, AcceptsVersionsUpToOneAndRefusesMalformedBlocks)
{
    const std::vector<uint8_t> good = SampleFile();
    // Takes a copy of the block and a new DebugInfo each time, so a refused block cannot influence
    // the next try.
    auto parses = [](std::vector<uint8_t> block) {
        DebugInfo info;
        return info.ParseDebugInfo(block.data(), block.size());
    };
    // Bytes 4 and 5 hold the version as two ASCII digits; 00 and 01 pass, 02 and 10 do not.
    auto withVersion = [&](char high, char low) {
        std::vector<uint8_t> block = good;
        block[4] = static_cast<uint8_t>(high);
        block[5] = static_cast<uint8_t>(low);
        return block;
    };
    EXPECT_TRUE(parses(withVersion('0', '0')));
    EXPECT_TRUE(parses(withVersion('0', '1')));
    EXPECT_FALSE(parses(withVersion('0', '2')));
    EXPECT_FALSE(parses(withVersion('1', '0')));

    std::vector<uint8_t> wrongMagic = good;
    // One flipped bit is enough for a refusal.
    wrongMagic[20] ^= 1;
    EXPECT_FALSE(parses(wrongMagic));
    EXPECT_FALSE(parses(std::vector<uint8_t>(good.begin(), good.end() - 1)));  // segment table cut short
    EXPECT_FALSE(parses(std::vector<uint8_t>(good.begin(), good.begin() + 80)));
    std::vector<uint8_t> hugeTable = good;
    hugeTable[79] = 0x7F;  // a function table larger than the file
    EXPECT_FALSE(parses(hugeTable));
}

TEST(DebugInfo, LoadsSymbolFilesWithOrWithoutARuleModuleInFront)
{
    const std::vector<uint8_t> symbols = SampleFile(4711);
    // A rule module: header, compressed size 3, expanded size, 3 bytes of rules.
    std::vector<uint8_t> combined = VdiFile::Header("] Quorix-Dbg disasm module");
    // Two four-byte numbers, lowest byte first, and then the rules: 3 is the compressed size, 0
    // the expanded size, and 1, 0, 0 are the three bytes. The symbols follow directly, so the
    // loader has to step over exactly this much to find them.
    for (uint8_t byte : {3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0})
        combined.push_back(byte);
    combined.insert(combined.end(), symbols.begin(), symbols.end());

    const std::string plainPath = (quorix::test::Home() / "Quorix.vdi").string();
    const std::string combinedPath = (quorix::test::Home() / "Combined.vdi").string();
    ASSERT_TRUE(VdiFile::WriteFile(plainPath, symbols));
    ASSERT_TRUE(VdiFile::WriteFile(combinedPath, combined));

    for (const std::string& path : {plainPath, combinedPath}) {
        uint32_t build = 0;
        EXPECT_TRUE(LoadDebugResourceFile(path.c_str(), &build)) << path;
        EXPECT_EQ(build, 4711u);
        DebugInfo info;
        ASSERT_TRUE(info.LoadDebugInfo(path.c_str()));
        EXPECT_EQ(Find(info, 0x1104).name, "ns::Foo::Run");
    }
    uint32_t build = 0;
    EXPECT_FALSE(LoadDebugResourceFile((quorix::test::Home() / "missing.vdi").c_str(), &build));
}

TEST(DebugInfo, DeltasLongerThanOneByteAndManyClasses)
{
    // 300 classes push the class index past one byte; gaps of 0x12345 bytes
    // need three-byte deltas.
    std::vector<SymbolFunction> functions;
    for (uint32_t i = 0; i < 300; ++i)
        functions.push_back({0x10000 + i * 0x12345, "C" + std::to_string(i) + "::f"});
    const std::vector<uint8_t> file = VdiFile::BuildSymbolFile(1, functions, {{0x10000, 300 * 0x12345}});
    DebugInfo info;
    ASSERT_TRUE(info.ParseDebugInfo(file.data(), file.size()));
    // 127 and 128 lie on either side of what fits in seven bits, 255 and 299 on either side of
    // what fits in eight.
    for (uint32_t i : {0u, 127u, 128u, 255u, 299u}) {
        const Lookup found = Find(info, 0x10000 + i * 0x12345 + 7);
        EXPECT_EQ(found.name, "C" + std::to_string(i) + "::f");
        EXPECT_EQ(found.offset, 7);
    }
}

}  // namespace
