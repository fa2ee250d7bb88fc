#pragma once
// Everything of our MFC subset, for the code that includes the framework as a whole.

#include "platform/mfc/String.h"
