// The whole program started in-process for a benchmark of its form, and the
// first table of a database file selected in the form's tree as the user
// selects it.
#pragma once

#include "BenchCommon.h"

#include "app/tabforge.h"
#include "db/sqliteaccess.h"
#include "form/tabforgeview.h"
#include "platform/mfc/CMfcWxApp.h"
#include "platform/mfc/Mfc.h"
#include "platform/mfc/TestSeams.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <string>

namespace bench {

// Starts the program; its form, null when it did not start. The benchmark's
// main calls SetStartEnvironment first, as the program's does.
inline CTABFORGEView* StartForm(int argc, char** argv) {
    // The application object lives in the shell's library: use it so it links.
    if (AfxGetApp() != &theApp || !wxEntryStart(argc, argv))
        return nullptr;
    if (!AfxTestStartApp(argc, argv))
        return nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return frame ? dynamic_cast<CTABFORGEView*>(frame->GetActiveView()) : nullptr;
}

inline void EndForm() {
    AfxTestEndApp();
    wxEntryCleanup();
}

// Makes the file the current database, then gives the seconds of the
// fastest of three selections of its first table in the tree.
inline double SelectFirstTable(CTABFORGEView* view, const std::string& path) {
    theSqlite.m_strDbPath = path.c_str();
    view->m_strDbName = "big.db";
    view->RefreshTableTree();
    HTREEITEM hRoot = view->m_TableTree.GetRootItem();
    HTREEITEM hTable = view->m_TableTree.GetChildItem(hRoot);
    return BestOf(3, [&] {
        view->m_TableTree.SelectItem(hRoot);
        view->m_TableTree.SelectItem(hTable);
    });
}

// The grid shows the rows it has at once and its full size when the count,
// on its own thread, is done: waits (a few seconds at most) for nRows.
inline int WaitForGridRows(CTABFORGEView* view, int nRows) {
    for (int i = 0; i < 1000 && view->m_Grid.GetRowCount() != nRows; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    return view->m_Grid.GetRowCount();
}

} // namespace bench
