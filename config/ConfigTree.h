#pragma once
// A configuration store: a tree of named blocks holding typed values, read and
// written by path, parsed from and written to the configuration language.

#include "config/ConfigBlock.h"
#include "platform/mfc/Afx.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum ConfigErrorKind : int32_t {
    ConfigError_None = 0,
    ConfigError_Unknown = 1,
    ConfigError_InvalidInputSequence = 2,
    ConfigError_MissingBlockName = 3,
    ConfigError_UnbalancebCurlyBrackets = 4,
    ConfigError_UnusedColorIndex = 5,
    ConfigError_InvalidSpecType = 6,
    ConfigError_InvalidSpecFlow = 7,
    ConfigError_InvalidSpecCount = 8,
    ConfigError_MissingValueSpec = 9,
    ConfigError_UnexpectedInValueSpec = 10,
    ConfigError_InvalidValue = 11,
};

// Parse modes.
enum ConfigParseMode : int32_t {
    ConfigParse_Structure = 0,  // replace the content with blocks and values, no variants
    ConfigParse_Variants = 1,   // load variants into values that already exist
    ConfigParse_Full = 2,       // replace the content with structure and variants
};

class CConfigTree {
public:
    // Blocks nested deeper than this in a text are refused, so that no walk
    // of a parsed tree can exhaust the stack.
    static constexpr size_t kMaxBlockDepth = 256;

    CConfigTree();
    CConfigTree(const CConfigTree&) = delete;
    CConfigTree& operator=(const CConfigTree&) = delete;
    virtual ~CConfigTree();

    // Paths: blocks joined by "/", then ":" and the value name; lower-cased,
    // relative to the innermost open CConfigBlockHandle.
    CConfigValue& GetValue(const char* path);
    CConfigValue* FindValue(const char* path);
    // Changes nothing: threads may look up one tree at once while no one writes it.
    const CConfigValue* FindValue(const char* path) const;
    CConfigBlock* FindBlock(const char* path, bool create);
    // Registration: an existing value is returned unchanged; a new one holds
    // count variants of its kind. The second count is not used.
    CConfigValue& GetOrAddValue(const char* path, int32_t kind, int32_t count, int32_t secondCount);
    bool BlockExists(const char* path);
    bool ValueExists(const char* path);
    void RemoveBlock(const char* path);

    void Clear();
    void CopyFrom(const CConfigTree& other);
    // Appends the full names of values not wholly loaded to missing, and of
    // values with fewer variants than their minimum to shortOnes.
    bool FindIncompleteValues(CStringList& missing, CStringList& shortOnes) const;

    bool Parse(const char* text, int32_t mode, bool loaded);
    void AddError(int32_t kind, const char* format, ...) __attribute__((format(printf, 3, 4)));
    CString GetPositionText(int32_t offset) const;
    CString GetErrorReport() const;
    static const char* GetTokenKindName(int32_t id);
    static const char* GetErrorKindName(int32_t kind);

    bool LoadFile(const char* path, int32_t mode, bool loaded);
    // After a parse: the blocks the text left open ("a/b"), empty when it
    // closed every block it opened. The parse itself accepts such a text.
    const CString& GetUnclosedBlock() const { return m_strUnclosedBlock; }
    // LoadFile for a file this program writes and saves back: the writer
    // closes every block, so a text that ends inside one was cut short (a
    // copy or a sync that stopped) and fails with an UnbalancebCurlyBrackets
    // error, rather than read as whole with the rest missing. A file that
    // cannot be read fails with errno set and no parse error.
    bool LoadWholeFile(const char* path, int32_t mode, bool loaded);
    void SetFileName(const char* path);
    CString GetFileName() const { return m_strSourceName; }
    // The file Save writes; empty when none is set.
    const CString& GetSavePath() const { return m_strSavePath; }
    // False, writing nothing, while saves are held or no file is set. Not
    // written (true) when the file holds the text already, mode 0600 as a
    // save leaves it: an unchanged store needs no room and no right to write.
    bool Save();
    // The system's error (an errno) of the last Save that could not write
    // its file; 0 after one that wrote it or wrote nothing (held, no file).
    int GetSaveError() const { return m_nSaveError; }
    // A store that stands in for a file it could not read whole holds its
    // saves, so that no automatic save writes over what the user may still
    // want; the save the user asks for releases it first.
    void HoldSaves(bool held) { m_bSavesHeld = held; }
    bool WriteFile(const char* path);
    CString GetText() const;

    CConfigBlock& GetRoot() { return m_Root; }
    const std::vector<std::pair<int32_t, CString>>& GetErrors() const { return m_Errors; }

private:
    // FindBlock for a path already in lower case.
    CConfigBlock* FindLoweredBlock(std::string_view path, bool create);
    friend class CConfigBlockHandle;
    friend class ConfigParser;

    CConfigBlock* BaseBlock() const;

    struct Line {
        int32_t start;
        int32_t end;
        int32_t number;
    };

    CConfigBlock m_Root;
    CConfigValue m_EmptyValue;
    std::vector<std::pair<int32_t, CString>> m_Errors;
    std::vector<CConfigBlock*> m_BaseBlocks;
    CString m_strSavePath;
    CString m_strSourceName;
    bool m_bSavesHeld = false;
    int m_nSaveError = 0;
    CString m_strUnclosedBlock;  // of the last parse
    std::vector<Line> m_Lines;  // of the last parse
    // What Save wrote or found last, where, and that file's device, inode, size and
    // modification time just after.
    std::string m_savedText;
    CString m_strSavedPath;
    std::array<int64_t, 4> m_savedStamp{};
};
