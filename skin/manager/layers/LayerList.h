#pragma once
// Skin layers drawn together, directly or through one buffered layer.

#include "skin/manager/layers/BufferedLayer.h"
#include "skin/manager/layers/SkinLayer.h"

#include <memory>
#include <vector>

class LayerList {
public:
    LayerList() = default;
    LayerList(const LayerList&) = delete;
    LayerList& operator=(const LayerList&) = delete;
    ~LayerList() { Release(); }

    // One layer per id in the given order; false, doing nothing, when the
    // list is already created.
    bool Create(CSkinMgr& manager, const std::vector<BYTE>& ids, int left, int top, int right, int bottom,
                bool buffered);
    void Release();
    void Draw(HDC dc);
    int GetWidth() const;
    int GetHeight() const;

    bool IsCreated() const { return m_bCreated; }
    bool IsBuffered() const { return m_bBuffered; }
    const std::vector<std::unique_ptr<SkinLayer>>& GetLayers() const { return m_Layers; }
    const BufferedLayer* GetBuffered() const { return m_pBuffered.get(); }

private:
    CSkinMgr* m_pManager = nullptr;
    bool m_bCreated = false;
    bool m_bBuffered = false;
    std::vector<std::unique_ptr<SkinLayer>> m_Layers;
    std::unique_ptr<BufferedLayer> m_pBuffered;
};
