#pragma once
// Installs itself for the life of the object: keeps a real clip stack per device
// context, records pushes and pops, and adds load messages as they stand.

#include "platform/win32/Gdi.h"
#include "skin/controls/SkinControlsServices.h"

#include <map>
#include <string>
#include <vector>

class FakeSkinControlsServices : public SkinControlsServices {
public:
    FakeSkinControlsServices() { SetSkinControlsServices(this); }
    ~FakeSkinControlsServices() override { SetSkinControlsServices(nullptr); }

    void PushClipRgn(HDC dc, HRGN region) override
    {
        calls.push_back("push");
        stacks[dc].push_back(region);
        SelectClipRgn(dc, region);
    }
    HRGN PopClipRgn(HDC dc) override
    {
        calls.push_back("pop");
        std::vector<HRGN>& stack = stacks[dc];
        if (stack.empty())
            return nullptr;
        HRGN top = stack.back();
        stack.pop_back();
        SelectClipRgn(dc, stack.empty() ? nullptr : stack.back());
        return top;
    }
    void AddSkinLoadMessage(CStringArray& messages, const CString& text) override { messages.Add(text); }

    std::vector<std::string> calls;
    std::map<HDC, std::vector<HRGN>> stacks;
};
