#pragma once
// The vertical scroll bar of skinned lists and panels: a track from three skin
// images and a draggable peak from three more, whose length shows the visible
// fraction and whose place shows a position in percent (0..100). The owner hears
// of position changes (WM_SKIN_SCROLL_POSCHANGED with the id) and of mouse moves
// over the bar (WM_SKIN_SCROLL_MOUSEMOVE).

#include "skin/controls/controls/SkinCtrl.h"

class CSkinScrollbar : public CSkinCtrl {
public:
    CSkinScrollbar() = default;
    ~CSkinScrollbar() override;

    BOOL Create(CWnd* owner, int x, int y, int height, int id);
    BOOL CreateFromRect(CWnd* owner, int left, int top, int right, int bottom, int id);

    void SetEnabled(bool enabled) override;
    // The width is always the skin's track width.
    void SetWindowRect(int x, int y, int width, int height) override;
    // Lays the peak out again (a new skin) and repaints.
    void Relayout() override;

    // fraction 0..1 of the track that the peak covers.
    void SetPeakSize(float fraction);
    void SetPos(float percent, bool force, bool notify);
    float GetPos() const { return m_position; }
    // Percent per wheel notch.
    void SetStepValue(float step);
    void Show(bool show);
    int GetMinBarHeight() const;

    RECT GetPeakRect() const { return m_peak; }
    int GetTravel() const { return m_travel; }
    int GetMinPeakTop() const { return m_minTop; }
    int GetMaxPeakTop() const { return m_maxTop; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // Moves the peak's top to y in steps of the skin's move granularity; with
    // update the position follows (and the owner hears of a change).
    void MovePeak(int y, bool update);
    int ClampTop(int y) const;
    // Whether the peak is drawn: a peak where nothing scrolls would promise more to see.
    bool ShowsPeak() const;
    // Invalidates the bar when its picture differs from the last one painted.
    void RedrawIfChanged();

    int m_id = 0;
    RECT m_peak{};
    int m_peakWidth = 0;
    int m_peakHeight = 0;
    int m_grabOffset = 0;
    int m_travel = 0;
    int m_minTop = 0;
    int m_maxTop = 0;
    float m_position = 0.0f;
    float m_stepValue = 1.0f;
    int m_dragStart = -1;
    float m_peakSize = 1.0f;
    // What the last paint showed; a bar never painted shows nothing.
    RECT m_paintedPeak{};
    int m_paintedHeight = -1;
    bool m_paintedShowsPeak = false;
};
