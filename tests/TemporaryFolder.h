#pragma once
// A fresh folder of this process's own, made with mkdtemp (a name nobody
// could have taken before), and removed with everything in it by its owner.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace quorix::test {

class TemporaryFolder {
public:
    // "<temp>/<prefix>-XXXXXX"; a folder that cannot be made stops the program.
    explicit TemporaryFolder(const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// One folder for the whole run of a benchmark or fuzz program, removed when it exits.
inline const std::filesystem::path& RunFolder()
{
    static const TemporaryFolder folder("quorix-run");
    return folder.Path();
}

}  // namespace quorix::test
