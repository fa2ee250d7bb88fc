#pragma once
// A command line turned into a list of command records: the program's own
// arguments, those of a second instance, the DDE execute command and script
// files (extension xrc, expanded in place, never nested). Records compose
// back into text for the progress display, and the list tells whether it
// needs the step-by-step runner.

#include "app/commands/CommandRecord.h"
#include "playlist/loading/LoadingMgr.h"

#include <memory>
#include <string>
#include <vector>

// Where a command line comes from. Only the program's own command line may
// write desktop entries ("-autolink="); every other source is outside input.
enum class CommandSource { Own, Outside };

// The completion of a slow command: the first word is not used, the second
// points to a number of milliseconds still to wait, or is null.
typedef void (*CommandCallback)(DWORD unused, const int32_t* milliseconds);

class CCommandLine {
public:
    explicit CCommandLine(CommandSource source = CommandSource::Outside) : m_source(source) {}

    // Splits the text into arguments; always true.
    bool Parse(const CString& text);
    // The same for arguments already apart (a process's own), which may hold
    // any byte: nothing in them is taken for a quote or a blank.
    bool ParseArguments(const std::vector<CString>& arguments);

    // A record made by the program itself, taken as it is.
    void AppendRecord(CommandRecord record) { m_records.push_back(std::move(record)); }

    CString Compose(int32_t index) const;
    bool NeedsRunner() const;
    // It holds "-exit".
    bool AsksToExit() const;
    // It holds nothing but "-exit": an end asked for by itself.
    bool AsksOnlyToExit() const;

    // The first song that the file-loading commands at or after the index
    // load starts playing: the files of a start's own command line play, the
    // default playlist loaded before them does not.
    void PlayFirstSongFrom(int32_t index) { m_nPlayFirstFrom = index; }

    // True when the command completes later through the callback.
    bool Execute(int32_t index, CommandCallback callback);
    void ExecuteAll();

    int32_t GetSize() const { return static_cast<int32_t>(m_records.size()); }
    const CommandRecord& GetRecord(int32_t index) const { return m_records[static_cast<size_t>(index)]; }

    // The words and quoted strings of a text; backslashes are plain characters.
    static std::vector<CString> Tokenize(const std::string& text);
    // Joins "-append=", "-replace=", "-autolink=" and "-execute=" with a
    // following value, removes "-execute=" of anything but a script, and turns
    // a supported bare file into "-replace=" when it is the only argument
    // (nothing else, such as the default playlist, is loaded with it) and
    // into "-append=" otherwise.
    static void NormalizeArguments(std::vector<CString>& tokens);
    // The lines of a script file without their "#" comments; false when the
    // file cannot be read, is no regular file (a FIFO, a device) or is
    // larger than any script.
    static constexpr uint64_t kScriptFileLimit = uint64_t(1) << 20;
    static bool ReadScriptFile(const CString& path, std::vector<CString>& lines);
    static std::vector<CString> SplitScriptLines(const std::string& bytes);

private:
    struct Argument {
        CString text;
        bool fromScript;
    };

    void ParseTokens(std::vector<CString> tokens);
    std::vector<Argument> ExpandScripts(const std::vector<CString>& tokens) const;
    void AddRecord(const Argument& argument);
    // How the loading command at the index treats the play-first flag.
    LoadingMgr::PlayFirst PlayFirstFor(int32_t index);

    CommandSource m_source;
    std::vector<CommandRecord> m_records;
    // Lives as long as the list: a file load's completion that comes after it
    // is gone belongs to no runner.
    std::shared_ptr<const bool> m_pAlive = std::make_shared<const bool>(true);
    int32_t m_nPlayFirstFrom = -1;
    bool m_bPlayFirstArmed = false;
};
