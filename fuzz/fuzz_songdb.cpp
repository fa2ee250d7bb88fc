// The database file: any bytes load without harm, a damaged file is set
// aside unchanged, and what is saved loads and saves again to the same bytes.
#include "runtime/files/DatabaseMgr.h"
#include "runtime/RuntimeServices.h"
#include "tests/TemporaryFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path& Home()
{
    static const bool set = setenv("QUORIX_HOME", quorix::test::RunFolder().c_str(), 1) == 0;
    (void)set;
    return quorix::test::RunFolder();
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path database = Home() / "Quorix.xdb";
    std::filesystem::remove(Home() / "Quorix.xdb.old");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(database, std::ios::binary) << bytes;

    DatabaseMgr db;
    db.Load();
    const std::filesystem::path backup = Home() / "Quorix.xdb.old";
    if (std::filesystem::exists(backup) && ReadFile(backup) != bytes)
        std::abort();
    if (!db.Save())
        std::abort();
    // What was saved loads again and saves to the same bytes.
    const std::string saved = ReadFile(database);
    DatabaseMgr again;
    again.Load();
    if (!again.Save() || ReadFile(database) != saved)
        std::abort();
    return 0;
}
