#pragma once
// A curve editor: ten handles spread evenly across the width, each at a height
// the user drags, with a smooth curve through them over a grey gradient and an
// optional haloed caption at the bottom. Handles are read and set in percent of
// the height; every change made by dragging reaches the owner as
// WM_SKIN_DYNALINE_CHANGED with the id.

#include "skin/controls/images/Bitmap_Alpha.h"
#include "skin/controls/images/FontHandle.h"
#include "skin/controls/images/SkinBitmapBuffer.h"
#include "skin/controls/controls/SkinCtrl.h"

#include <memory>

class CSkinDynaline : public CSkinCtrl {
public:
    static constexpr int kMarks = 10;

    CSkinDynaline() = default;
    ~CSkinDynaline() override;

    BOOL Create(CWnd* owner, int left, int top, int right, int bottom, int id);
    // What a curve `height` pixels high shows without being made: the percent
    // that a mark set to `percent` keeps (marks sit on whole pixels), and
    // where mark `index` rests before anything sets it.
    static double KeptPercent(float percent, int height);
    static double RestingPercent(int index, int height);
    void SetMarkPercent(int index, float percent);
    double GetMarkPercent(int index) const;
    void SetText(const CString& text);
    POINT GetMark(int index) const { return m_points[index]; }
    bool HasTextBitmap() const { return m_textBitmap != nullptr; }
    bool IsRedrawPending() const { return m_redrawPending != 0; }

    void SetEnabled(bool enabled) override;
    void SetWindowRect(int x, int y, int width, int height) override;
    // The dynaline keeps its handles where they are when the skin changes.
    void Relayout() override {}

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The redraw timer runs only while a redraw waits: an idle line never wakes the program.
    void RequestRedraw();
    void InvalidateNow();
    void PaintBuffer();
    void BuildTextBitmap(int cx, int cy);
    static LONG MarkY(float percent, int height);
    static LONG RestingY(int index, int height);
    static double PercentOf(int y, int height);
    void NotifyChange() const;

    int m_id = -1;
    CSkinBitmapBuffer m_buffer;
    std::unique_ptr<CBitmap_Alpha> m_textBitmap;
    POINT m_points[kMarks]{};
    POINT* m_drag = nullptr;
    BYTE m_changed = 0;
    CFontHandle m_font;
    CString m_text;
    BYTE m_redrawPending = 0;
    BYTE m_redrawTimerArmed = 0;
    BYTE m_textDirty = 1;
};
