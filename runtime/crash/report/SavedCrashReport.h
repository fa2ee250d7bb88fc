#pragma once
// A crash report as its file holds it, read back by the process that shows
// the crash dialogs: the crashed one is gone by then, so everything the
// dialogs show comes from the file.

#include <cstddef>
#include <string>
#include <vector>

// One instruction of the listing: its lines, and whether it faulted.
struct ListedInstruction {
    std::vector<std::string> lines;
    bool fault = false;
};

class SavedCrashReport {
public:
    // Reads the report; false when it cannot be read or holds no report.
    bool Load(const std::string& path);

    // The crash context, its line ends as written.
    const std::string& GetCrashText() const { return m_crashText; }
    bool HasSymbols() const { return m_hasSymbols; }
    const std::vector<ListedInstruction>& GetDisassembly() const { return m_disassembly; }
    const std::vector<std::string>& GetRegisters() const { return m_registers; }
    const std::vector<std::string>& GetCallStack() const { return m_callStack; }
    // The reason's name, as in "Crash reason: %s".
    const std::string& GetReason() const { return m_reason; }

    // Whether the report lies where Save writes it.
    bool IsInProgramFolder(const std::string& path) const;
    // Writes the report again under its name in the program folder and
    // gives its path.
    bool Save(char* path, size_t pathSize) const;

private:
    std::string m_fileName;
    std::string m_bytes;
    std::string m_crashText;
    bool m_hasSymbols = false;
    std::vector<ListedInstruction> m_disassembly;
    std::vector<std::string> m_registers;
    std::vector<std::string> m_callStack;
    std::string m_reason;
};
