/*
 * Maps raw GDI handles back to objects. Attach and Detach keep the owners map current, and Wrap
 * looks there first, then finds or makes a lasting wrapper. One mutex guards both maps.
 */
#include "platform/mfc/gdi/GdiObject.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

struct Maps {
    std::mutex mutex;
    std::map<HGDIOBJ, CGdiObject*> owners;
    // The kind is part of the key, so each class gets a wrapper of its own type for one handle.
    std::map<std::pair<int, HGDIOBJ>, std::unique_ptr<CGdiObject>> wrappers;
};

Maps& HandleMaps()
{
    // Kept until the process ends, so wrapper destructors do not delete handles at exit.
    static Maps* maps = new Maps;
    return *maps;
}

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject)
        return FALSE;
    m_hObject = hObject;
    std::lock_guard lock(HandleMaps().mutex);
    HandleMaps().owners[hObject] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h) {
        std::lock_guard lock(HandleMaps().mutex);
        auto it = HandleMaps().owners.find(h);
        // Another object may have attached the same handle later; its entry must stay.
        if (it != HandleMaps().owners.end() && it->second == this)
            HandleMaps().owners.erase(it);
    }
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach removes the owner entry before the handle dies, so a reused value cannot lead back
    // here.
    return ::DeleteObject(Detach());
}

CGdiObject* CGdiObject::Wrap(HGDIOBJ hObject, int kind, CGdiObject* (*make)())
{
    if (!hObject)
        return nullptr;
    std::lock_guard lock(HandleMaps().mutex);
    if (auto it = HandleMaps().owners.find(hObject); it != HandleMaps().owners.end())
        return it->second;
    std::unique_ptr<CGdiObject>& wrapper = HandleMaps().wrappers[{kind, hObject}];
    if (!wrapper) {
        wrapper.reset(make());
        // A wrapper only names the handle; it never deletes it.
        wrapper->m_hObject = hObject;
    }
    return wrapper.get();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    // Kind 0 keeps plain wrappers apart from typed ones, whose OBJ_ kinds start at 1.
    return Wrap(hObject, 0, [] { return new CGdiObject; });
}
