#pragma once
// The skinned horizontal slider of the dialogs: a track of three skin images and
// a draggable peak, holding a value between a minimum and a maximum in steps.
// Values are kept scaled by 10 to the power of the step's decimals, so that
// snapping to the step stays exact. Optional static texts beside it show the
// value (through a language text with "%VALUE") and take its enabled colour.
// The owner hears of value changes (WM_SKIN_SLIDE_VALUECHANGED with the id) and
// of mouse moves (WM_SKIN_SLIDE_MOUSEMOVE).

#include "skin/controls/controls/SkinCtrl.h"

class CSkinStatic;

class CSkinSlidebar : public CSkinCtrl {
public:
    CSkinSlidebar() = default;
    ~CSkinSlidebar() override;

    BOOL Create(CWnd* owner, int x, int y, int width, int id);
    void SetValue(float value, BOOL unused = FALSE, BYTE notify = 0);
    double GetValue() const { return static_cast<double>(m_position) / static_cast<double>(m_scale); }
    void SetRange(float minimum, float maximum);
    void SetStep(float step);
    void SetValueLabel(CSkinStatic* label, const CString& languagePath, float decimalsSample, BYTE integerDisplay);
    void SetRangeLabels(CSkinStatic* minimum, CSkinStatic* maximum);
    // Writes the value into the value label; a value set without notifying leaves it as it was.
    void UpdateValueLabel();

    RECT GetPeakRect() const { return m_peak; }
    int GetMinPeakX() const { return m_minPeakX; }
    int GetMaxPeakX() const { return m_maxPeakX; }
    int GetTrackLength() const { return m_trackLength; }
    float GetScale() const { return m_scale; }

    void SetEnabled(bool enabled) override;
    void SetWindowRect(int x, int y, int width, int height) override;
    void Relayout() override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateGeometry();
    void PlacePeak(int x, bool fromUser);
    int ClampPeakX(int x) const;
    int PartWidth(int part) const;
    int PartHeight(int part) const;

    RECT m_peak{};
    int m_peakWidth = 0;
    int m_peakHeight = 0;
    int m_grabOffset = 0;
    int m_trackLength = 0;
    int m_minPeakX = 0;
    int m_maxPeakX = 0;
    float m_position = 0.0f;
    float m_range = 100.0f;
    float m_minimum = 0.0f;
    float m_step = 1.0f;
    float m_scale = 1.0f;
    int m_dragStart = -1;
    CSkinStatic* m_valueLabel = nullptr;
    CSkinStatic* m_minimumLabel = nullptr;
    CSkinStatic* m_maximumLabel = nullptr;
    CString m_labelTemplate;
    int m_labelDecimals = 0;
    BYTE m_integerDisplay = 0;
    int m_id = 0;
};
