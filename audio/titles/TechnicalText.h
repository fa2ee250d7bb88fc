#pragma once
// The language texts that technical values fall back on; looked up at each
// call, so that a change of language applies at once.

#include "platform/mfc/values/String.h"

CString TechnicalText_Unknown();
CString TechnicalText_None();
