#pragma once
// The simplest effect that keeps the effects' contract: the spectrum as
// plain bars under the level meter. It stands in every slot of the built-in
// effects until their own classes fill them. A wheel turn widens or narrows
// the bars, a click with Space held turns them upside down; the feed keeps
// the loudest level it saw, which the next frame marks.

#include "components/xvf/SkinMgr_XVF_Mode.h"

#include <memory>

class CSkinMgr_XVF;
class GAudioCore_FFTAccessor;
class GAudioCore_LVLAccessor;

class CSkinMgr_XVF_MinimalMode : public CSkinMgr_XVF_FedMode {
public:
    explicit CSkinMgr_XVF_MinimalMode(CSkinMgr_XVF& window);
    ~CSkinMgr_XVF_MinimalMode() override;

    bool Init() override;
    void LoadSkin() override;
    void LoadConfig() override;
    void Draw(HDC dc) override;
    void Wheel(short delta) override;
    void Click() override;
    void Feed() override;

    static constexpr int kMinBarWidth = 2;
    static constexpr int kMaxBarWidth = 10;
    int GetBarWidth() const { return m_nBarWidth; }
    bool IsUpsideDown() const { return m_bUpsideDown; }

private:
    CSkinMgr_XVF& m_Window;
    std::unique_ptr<GAudioCore_FFTAccessor> m_pSpectrum;
    std::unique_ptr<GAudioCore_LVLAccessor> m_pLevels;
    COLORREF m_Background = 0;
    COLORREF m_Bar = 0;
    COLORREF m_Peak = 0;
    int m_nBarWidth = 3;
    bool m_bUpsideDown = false;
    // The loudest level fed since the last frame, 0..32768.
    DWORD m_nFedPeak = 0;
};
