// The window layer's seams for tests and benchmarks, gathered here: starts
// of the application in-process, what message boxes and beeps happened, and
// failures a test can bring about. The program itself uses none of them.
#pragma once

#include "platform/text/CString.h"
#include "platform/text/WinTypes.h"

// In-process starts. wx must be initialised (wxEntryStart) by the caller's
// main. AfxTestStartApp hands the command line to the application, runs
// InitInstance and returns its result. AfxTestEndApp closes the main
// window, destroys frame, view and document, runs ExitInstance and forgets
// the templates, so that the application can be started again.
BOOL AfxTestStartApp(int argc, char** argv);
void AfxTestEndApp();
// Runs pending events and idle processing (deleting destroyed windows).
void AfxTestPumpEvents();

// The last message box shown (or answered by a test), and how many were.
struct AfxMessageBoxRecord {
    CString strText;
    CString strCaption;
    UINT nType = 0;
    int nResult = 0;
};
const AfxMessageBoxRecord& AfxTestLastMessageBox();
int AfxTestMessageBoxCount();

// How many times MessageBeep sounded.
int AfxTestBeepCount();

// TRUE makes every later AfxSocketInit fail.
void AfxTestSetSocketInitFails(BOOL bFail);
