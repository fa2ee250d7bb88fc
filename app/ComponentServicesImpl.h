#pragma once
// The program's answers to what the component windows ask of the dialogs
// above them (components/ComponentServices.h).

#include "components/ComponentServices.h"

class ComponentServicesImpl : public ComponentServices {
public:
    void RunSongInfoDialog(const std::vector<DWORD>& songIDs) override;
};
