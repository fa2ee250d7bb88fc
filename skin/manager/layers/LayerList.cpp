/*
 * Creates layers from ids and draws them either one by one or through prerendered bitmaps. Create
 * must follow Release before the list can be filled again, and Draw does nothing until then.
 * Unbuffered drawing goes through the stored manager pointer, so the manager must outlive the
 * list's use.
 */
#include "skin/manager/layers/LayerList.h"

#include "runtime/drawing/RectUtils.h"

bool LayerList::Create(CSkinMgr& manager, const std::vector<BYTE>& ids, int left, int top, int right, int bottom,
                       bool buffered)
{
    if (m_bCreated)
        return false;
    m_pManager = &manager;
    for (BYTE id : ids) {
        auto layer = std::make_unique<SkinLayer>();
        SkinLayer_Create(manager, id, left, top, right, bottom, *layer);
        m_Layers.push_back(std::move(layer));
    }
    if (buffered) {
        // Plain pointers in list order, needed just while the bitmaps are rendered; m_Layers keeps
        // ownership.
        std::vector<SkinLayer*> layers;
        for (const auto& layer : m_Layers)
            layers.push_back(layer.get());
        m_pBuffered = std::make_unique<BufferedLayer>();
        Layer_Buffered_Create(manager, layers, *m_pBuffered);
    }
    m_bCreated = true;
    m_bBuffered = buffered;
    return true;
}

void LayerList::Release()
{
    m_Layers.clear();
    if (m_pBuffered)
        Layer_Buffered_Release(*m_pBuffered);
    m_pBuffered.reset();
    m_bCreated = false;
    m_bBuffered = false;
}

void LayerList::Draw(HDC dc)
{
    if (!m_bCreated)
        return;
    if (m_bBuffered) {
        Layer_Buffered_Draw(dc, *m_pBuffered);
        return;
    }
    for (const auto& layer : m_Layers)
        SkinLayer_Draw(*m_pManager, dc, *layer, true, true);
}

// Known for a buffered list only; a list drawn directly reports 0 even when created.
int LayerList::GetWidth() const
{
    return m_pBuffered ? RectWidth(m_pBuffered->rect) : 0;
}

int LayerList::GetHeight() const
{
    return m_pBuffered ? RectHeight(m_pBuffered->rect) : 0;
}
