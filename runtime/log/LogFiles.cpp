#include "runtime/log/LogFiles.h"

#include "platform/mfc/Afx.h"
#include "platform/win32/files/ProgramFolder.h"
#include "runtime/text/StringUtils.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace {

struct LogFile {
    const char* name;
    // Two threads appending at once would interleave their entries.
    std::mutex lock;
};

LogFile g_programLog{"Quorix.log", {}};
LogFile g_errorLog{"Error.log", {}};

CString BuildEntry(const CString& message)
{
    const CString stamp = FormatTime(std::time(nullptr), "%d.%m.%Y - %H:%M:%S");
    const CString separator = CString('-', stamp.GetLength()) + "-|" + CString('-', 81) + "\n";
    const CString continuation = "\n" + CString(' ', stamp.GetLength()) + " | ";
    CString body = message;
    const bool endsWithNewline = !body.IsEmpty() && body.GetAt(body.GetLength() - 1) == '\n';
    if (endsWithNewline)
        body = body.Left(body.GetLength() - 1);
    body.Replace("\n", continuation);
    return separator + stamp + " | " + body + "\n";
}

void Append(LogFile& log, const char* format, va_list args)
{
    CString message;
    message.FormatV(format, args);
    // Text mode: every line ends with carriage return and line feed on disk.
    CString entry = BuildEntry(message);
    entry.Replace("\n", "\r\n");
    const std::string path = GetProgramFolder() + "/" + log.name;
    std::lock_guard guard(log.lock);
    // An entry that cannot be written is dropped: logging must never fail its caller.
    if (FILE* file = std::fopen(path.c_str(), "a")) {
        std::fwrite(entry.GetString(), 1, static_cast<size_t>(entry.GetLength()), file);
        std::fclose(file);
    }
}

}  // namespace

void WriteProgramLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Append(g_programLog, format, args);
    va_end(args);
}

void WriteErrorLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Append(g_errorLog, format, args);
    va_end(args);
}
