// The framework's own strings: the prompts of its standard commands
// (description, then tool tip) and its texts and error messages.
#pragma once

#include "platform/text/WinTypes.h"

// nullptr when the framework has no string of that id.
const char* FindFrameworkString(UINT nID);
