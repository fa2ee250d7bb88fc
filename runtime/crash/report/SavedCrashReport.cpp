#include "runtime/crash/report/SavedCrashReport.h"

#include "platform/win32/files/WholeFileRead.h"
#include "runtime/crash/CrashPaths.h"
#include "runtime/crash/report/FileTextSink.h"

#include <filesystem>

namespace {

// A report is some tens of kilobytes; more is no report of ours.
constexpr uint64_t kReportLimit = 4 << 20;

// Every section's heading stands on a line of its own after an empty one.
constexpr char kLineEnd[] = "\r\n";

// The text under "-- name:", up to the next heading, without the empty
// lines that end it; false when the report has no such section.
bool Section(const std::string& report, const std::string& name, std::string& text)
{
    const std::string heading = "-- " + name + ":\r\n\r\n";
    const size_t start = report.find(heading);
    if (start == std::string::npos)
        return false;
    const size_t from = start + heading.size();
    const size_t next = report.find("\r\n\r\n-- ", from);
    text = report.substr(from, next == std::string::npos ? std::string::npos : next - from);
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, kLineEnd) == 0)
        text.resize(text.size() - 2);
    return true;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    size_t from = 0;
    for (;;) {
        const size_t end = text.find('\n', from);
        std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos)
            return lines;
        from = end + 1;
    }
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool SavedCrashReport::Load(const std::string& path)
{
    if (!ReadWholeFile(path, m_bytes, kReportLimit))
        return false;
    std::string disassembly;
    std::string registers;
    std::string callStack;
    if (!Section(m_bytes, "Crash context", m_crashText) || !Section(m_bytes, "Disassembly", disassembly) ||
        !Section(m_bytes, "CPU registers", registers) || !Section(m_bytes, "Crash reason", m_reason) ||
        !Section(m_bytes, "Thread call stack", callStack))
        return false;
    m_fileName = std::filesystem::path(path).filename().string();
    // A listing line that does not start with a blank begins an instruction.
    m_disassembly.clear();
    for (std::string& line : Lines(disassembly)) {
        if (m_disassembly.empty() || (!line.empty() && line[0] != ' '))
            m_disassembly.emplace_back();
        m_disassembly.back().fault = m_disassembly.back().fault || EndsWith(line, "<-- FAULT");
        m_disassembly.back().lines.push_back(std::move(line));
    }
    m_registers = Lines(registers);
    m_callStack = Lines(callStack);
    m_hasSymbols = callStack.rfind("Could not open debug resource file", 0) != 0;
    return true;
}

bool SavedCrashReport::IsInProgramFolder(const std::string& path) const
{
    char saved[4096];
    return CrashPaths::InProgramFolder(saved, sizeof saved, m_fileName.c_str()) && path == saved;
}

bool SavedCrashReport::Save(char* path, size_t pathSize) const
{
    if (!CrashPaths::InProgramFolder(path, pathSize, m_fileName.c_str()))
        return false;
    FileTextSink file;
    if (!file.Create(path))
        return false;
    file.Write(m_bytes.c_str());
    return file.Close();
}
