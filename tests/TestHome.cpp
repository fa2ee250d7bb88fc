#include "tests/TestHome.h"

#include <cstdlib>

namespace quorix::test {

std::filesystem::path Home()
{
    const char* home = std::getenv("QUORIX_HOME");
    return home ? std::filesystem::path(home) : std::filesystem::path();
}

}  // namespace quorix::test
