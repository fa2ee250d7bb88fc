#pragma once
// Owned objects by name, kept in insertion order with an index by exact name.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

template <class T>
class NamedCollection {
public:
    // Replaces an object of the same name in its place, else appends.
    T* Add(const std::string& name, std::unique_ptr<T> object)
    {
        T* added = object.get();
        const auto it = m_Index.find(name);
        if (it != m_Index.end()) {
            m_Entries[it->second].second = std::move(object);
        } else {
            m_Index.emplace(name, m_Entries.size());
            m_Entries.emplace_back(name, std::move(object));
        }
        return added;
    }

    // Without making a string of the name: settings are looked up by path many times a second.
    T* Find(std::string_view name) const
    {
        const auto it = m_Index.find(name);
        return it == m_Index.end() ? nullptr : m_Entries[it->second].second.get();
    }

    bool Remove(const std::string& name)
    {
        const auto it = m_Index.find(name);
        if (it == m_Index.end())
            return false;
        const size_t position = it->second;
        m_Index.erase(it);
        m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(position));
        for (auto& [key, index] : m_Index)
            if (index > position)
                --index;
        return true;
    }

    void Clear()
    {
        m_Index.clear();
        m_Entries.clear();
    }

    size_t Count() const { return m_Entries.size(); }
    bool Empty() const { return m_Entries.empty(); }
    T& At(size_t position) const { return *m_Entries[position].second; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    std::vector<std::pair<std::string, std::unique_ptr<T>>> m_Entries;
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> m_Index;
};
