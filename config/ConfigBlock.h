#pragma once
// A named block of the configuration tree: values and child blocks.

#include "config/ConfigValue.h"
#include "config/NamedCollection.h"
#include "platform/mfc/values/String.h"

#include <string_view>

class CConfigBlock {
public:
    CConfigBlock(const char* name, CConfigBlock* parent);
    CConfigBlock(const CConfigBlock&) = delete;
    CConfigBlock& operator=(const CConfigBlock&) = delete;
    virtual ~CConfigBlock() = default;

    // Take ownership; an object of the same name is replaced in its place.
    CConfigValue* AddValue(CConfigValue* value);
    CConfigBlock* AddBlock(CConfigBlock* block);
    bool RemoveBlock(const char* name);
    CConfigValue* FindValue(std::string_view name) const;
    CConfigBlock* FindBlock(std::string_view name) const;

    // Names from the root's child down, joined by "/"; the root's own name for the root.
    CString GetFullPath() const;
    void Clear();
    // Replaces the content with a deep copy of other's values and blocks.
    void CopyFrom(const CConfigBlock& other);

    const CString& GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }
    CConfigBlock* GetParent() const { return m_pParent; }
    size_t GetValueCount() const { return m_Values.Count(); }
    CConfigValue& GetValueAt(size_t position) const { return m_Values.At(position); }
    size_t GetBlockCount() const { return m_Blocks.Count(); }
    CConfigBlock& GetBlockAt(size_t position) const { return m_Blocks.At(position); }

private:
    CString m_strName;
    CConfigBlock* m_pParent;
    NamedCollection<CConfigValue> m_Values;
    NamedCollection<CConfigBlock> m_Blocks;
};
