/*
 * Hands out read-only snapshots of the settings tree across threads. Publish copies the store and
 * swaps the copy in; Current takes a shared reference that keeps its tree alive through later
 * publishes, and the getters read only that tree.
 */
#include "config/PublishedSettings.h"

#include "config/ConfigStores.h"
#include "config/ConfigTree.h"

#include <mutex>

namespace {

std::mutex g_publishedLock;
// Guarded by g_publishedLock; the tree it points to is never written once published.
std::shared_ptr<const CConfigTree> g_published;

const CConfigVariant* FindSetting(const CConfigTree* tree, const char* path)
{
    const CConfigValue* value = tree ? tree->FindValue(path) : nullptr;
    // A value without variants must count as missing: GetVariant(0) would return the default
    // variant and hide the caller's fallback.
    return value && value->GetVariantCount() > 0 ? &value->GetVariant(0) : nullptr;
}

}  // namespace

void PublishedSettings::Publish()
{
    auto copy = std::make_shared<CConfigTree>();
    copy->CopyFrom(g_ConfigSettings);
    std::shared_ptr<const CConfigTree> published = std::move(copy);
    // The copy is made before the lock, so readers wait only for the swap. The guard is destroyed
    // before published, so the old tree is released outside the lock.
    std::lock_guard guard(g_publishedLock);
    g_published.swap(published);
}

PublishedSettings PublishedSettings::Current()
{
    std::lock_guard guard(g_publishedLock);
    return PublishedSettings(g_published);
}

bool PublishedSettings::GetBool(const char* path, bool fallback) const
{
    const CConfigVariant* variant = FindSetting(m_tree.get(), path);
    return variant ? variant->GetBool() : fallback;
}

int32_t PublishedSettings::GetInt(const char* path, int32_t fallback) const
{
    const CConfigVariant* variant = FindSetting(m_tree.get(), path);
    return variant ? variant->GetInt() : fallback;
}

CString PublishedSettings::GetText(const char* path) const
{
    const CConfigVariant* variant = FindSetting(m_tree.get(), path);
    return variant ? variant->ToText() : CString();
}
