// The check that a command makes before it writes texts the user typed into
// the current database: a database in CP932 cannot hold every character.
#pragma once

#include "platform/text/CString.h"

#include <vector>

class CWnd;

// True when the current database can hold every one of the texts.
// Otherwise tells the user, in a message box of wnd, the first character
// that it cannot hold, and gives false: the command then writes nothing.
bool CheckWritable(CWnd& wnd, const std::vector<CString>& texts);
