#pragma once

#include <filesystem>

namespace quorix::test {

// The program folder of the running test: a fresh, empty folder per test,
// also published as QUORIX_HOME.
std::filesystem::path Home();

}  // namespace quorix::test
