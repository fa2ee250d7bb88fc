#pragma once
// Recording stand-ins for outside programs ("xdg-open" and any other name),
// first on the PATH while this lives: each run writes its arguments, one a
// line, to <folder>/<name>.args.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace quorix::test {

class RecordingPrograms {
public:
    explicit RecordingPrograms(std::filesystem::path folder) : m_folder(std::move(folder)), m_bin(m_folder / "bin")
    {
        std::filesystem::create_directories(m_bin);
        Program("xdg-open");
        m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (m_bin.string() + ":" + m_path).c_str(), 1);
    }
    ~RecordingPrograms() { setenv("PATH", m_path.c_str(), 1); }
    RecordingPrograms(const RecordingPrograms&) = delete;
    RecordingPrograms& operator=(const RecordingPrograms&) = delete;

    std::filesystem::path Program(const std::string& name)
    {
        const std::filesystem::path script = m_bin / name;
        const std::string out = (m_folder / name).string();
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << out
                              << ".tmp\"\nmv \"" << out << ".tmp\" \"" << out << ".args\"\n";
        chmod(script.c_str(), 0755);
        return script;
    }

    // The arguments of the program's run (waits up to five seconds for it to finish writing).
    std::vector<std::string> Arguments(const std::string& name) const
    {
        const std::filesystem::path file = m_folder / (name + ".args");
        for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::filesystem::remove(file);
        return lines;
    }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_bin;
    std::string m_path;
};

}  // namespace quorix::test
