#pragma once

#include <filesystem>
#include <string>

namespace quorix::test {

// The program folder of the running test: a fresh, empty folder per test,
// also published as QUORIX_HOME.
std::filesystem::path Home();

// A private runtime folder inside the test's program folder, for the named
// objects of the test's own, so that no other program or test shares them.
std::string PrivateRuntimeFolder();

}  // namespace quorix::test
