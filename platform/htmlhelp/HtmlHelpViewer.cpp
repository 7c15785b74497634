/*
 * Finds, checks and shows one help book. ShowContents builds a list of candidates (the path asked
 * for, its '/' form, then BundledBookPaths), and OpenBook unpacks each with ChmBook until one
 * passes CheckBook, which loads it once into throwaway data. AddBook writes a project file into
 * the unpacked folder and hands it to wx through HelpBookFSHandler, so a book's folder is
 * registered with the handler before it is read and unregistered when the book is dropped. The
 * singleton keeps at most one book and one frame, and both the destroy handler and DestroyFrame
 * clear the frame pointers.
 */
#include "platform/htmlhelp/HtmlHelpViewer.h"

#include "platform/htmlhelp/HelpBookFSHandler.h"
#include "platform/mfc/CAppRegistry.h"

#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/html/helpdata.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/treectrl.h>

#include <climits>
#include <fstream>
#include <unistd.h>

namespace {

// The viewer's contents tree keeps one parent per level in a fixed table,
// and its index one per level in another: books nested deeper, or jumping
// more than one level at a time, are refused rather than shown.
const int kMaxContentsLevel = 60;
const int kMaxIndexLevel = 120;

wxString FromUtf8(const std::string& s) {
    return wxString::FromUTF8(s.c_str(), s.size());
}

// The first level may be 0 or 1 and each later one may rise by at most one: 0,1,2,1,0 passes,
// while 0,2 fails at the 2 because it exceeds 0+1. An empty array passes.
bool LevelsAreSound(const wxHtmlHelpDataItems& items, int nMaxLevel) {
    int nPrevious = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        int nLevel = items[i].level;
        if (nLevel < 0 || nLevel > nMaxLevel || nLevel > nPrevious + 1)
            return false;
        nPrevious = nLevel;
    }
    return true;
}

// Adds each image decoder only when wx has none for that type, so creating frames again adds no
// duplicates.
void AddImageHandlers() {
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
        wxImage::AddHandler(new wxJPEGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_GIF) == nullptr)
        wxImage::AddHandler(new wxGIFHandler);
}

// Returns "" when /proc/self/exe cannot be read or holds no slash.
std::string ExecutableFolder() {
    char buf[PATH_MAX];
    // readlink adds no terminating null, so the string below is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return "";
    std::string s(buf, static_cast<size_t>(n));
    size_t nSlash = s.rfind('/');
    return nSlash == std::string::npos ? "" : s.substr(0, nSlash);
}

} // namespace

const char* const HtmlHelpViewer::kFrameName = "html-help-viewer";

HtmlHelpViewer& HtmlHelpViewer::Get() {
    static HtmlHelpViewer s_viewer;
    return s_viewer;
}

// Example: for "book.chm", data folder "app" and an executable at /opt/x/bin/app, the order is
// /opt/x/bin/book.chm, /opt/x/bin/../share/app/book.chm, then each registered folder.
std::vector<std::string> HtmlHelpViewer::BundledBookPaths() {
    const HelpBookPlace& place = CAppRegistry::Get().GetHelpBook();
    std::vector<std::string> vec;
    if (place.strFileName.empty())
        return vec;
    std::string strExeDir = ExecutableFolder();
    if (!strExeDir.empty()) {
        vec.push_back(strExeDir + "/" + place.strFileName);
        // An installed tree moved to another prefix keeps its shape.
        if (!place.strDataFolderName.empty())
            vec.push_back(strExeDir + "/../share/" + place.strDataFolderName + "/" +
                          place.strFileName);
    }
    for (const std::string& strFolder : place.vecFolders)
        vec.push_back(strFolder + "/" + place.strFileName);
    return vec;
}

// Hands the unpacked book to the viewer's data. The contents and the index
// carry their own character-set declarations (ChmBook adds them), so no
// conversion is asked for here.
bool HtmlHelpViewer::AddBook(wxHtmlHelpData& data, const ChmBook& book, bool bWithIndex) {
    // The project file is put inside the book's folder so that the handler's folder check lets it
    // through.
    std::string strProject = book.GetFolder() + "/#book.hhp";
    {
        // The inner scope closes the stream, writing the file out, before wx reads it.
        std::ofstream out(strProject, std::ios::binary | std::ios::trunc);
        out << "[OPTIONS]\r\nContents file=" << book.GetContentsFile()
            << "\r\nIndex file=" << (bWithIndex ? book.GetIndexFile() : std::string())
            << "\r\nDefault topic=" << book.GetDefaultTopic() << "\r\nTitle=" << book.GetTitle()
            << "\r\n";
        // An unopened file fails here as well, since writing to it sets the stream's failbit.
        if (!out)
            return false;
    }
    wxLogNull noLog; // a damaged book is refused by the caller, not reported by wx
    HelpBookFSHandler::Install();
    wxFileSystem fsys;
    // The project is read through the handler rather than directly, so the same folder rule
    // applies to it.
    std::unique_ptr<wxFSFile> pProject(
        fsys.OpenFile(HelpBookFSHandler::LocationOf(FromUtf8(strProject), false)));
    if (!pProject)
        return false;
    // This folder location is given to wx as the book's base path.
    wxString strFolderUrl = HelpBookFSHandler::LocationOf(FromUtf8(book.GetFolder()), true);
    return data.AddBookParam(*pProject, wxFONTENCODING_SYSTEM, FromUtf8(book.GetTitle()),
                             FromUtf8(book.GetContentsFile()),
                             bWithIndex ? FromUtf8(book.GetIndexFile()) : wxString(),
                             FromUtf8(book.GetDefaultTopic()), strFolderUrl);
}

// Reads the book's contents and index once, away from the viewer, and
// accepts it when its contents have at least one entry and a shape that the
// viewer can show. An index of a bad shape is left out.
bool HtmlHelpViewer::CheckBook(const ChmBook& book, bool& bIndexUsable) {
    // The trial data is discarded when the check ends; the frame later loads the book again into
    // its own data.
    wxHtmlHelpData trial;
    if (!AddBook(trial, book, true))
        return false;
    const wxHtmlHelpDataItems& contents = trial.GetContentsArray();
    if (contents.size() < 2 || !LevelsAreSound(contents, kMaxContentsLevel))
        return false; // the first entry is the book itself
    // An index of a bad shape does not reject the book; false here makes later AddBook calls leave
    // the index out.
    bIndexUsable = LevelsAreSound(trial.GetIndexArray(), kMaxIndexLevel);
    return true;
}

std::unique_ptr<ChmBook> HtmlHelpViewer::OpenBook(const std::string& strPath,
                                                  bool& bIndexUsable) const {
    std::unique_ptr<ChmBook> pBook(new ChmBook);
    if (!pBook->Open(strPath))
        return nullptr;
    // Must come before CheckBook, whose AddBook reads through HelpBookFSHandler, and that handler
    // refuses files outside registered folders.
    HelpBookFSHandler::AddFolder(pBook->GetFolder());
    if (!CheckBook(*pBook, bIndexUsable)) {
        // A rejected book's folder is not left registered.
        HelpBookFSHandler::RemoveFolder(pBook->GetFolder());
        return nullptr;
    }
    return pBook;
}

wxFrame* HtmlHelpViewer::ShowContents(wxWindow* pOwner, const std::string& strPath) {
    std::vector<std::string> vecCandidates;
    if (!strPath.empty()) {
        vecCandidates.push_back(strPath);
        // Example: "C:\docs\a.chm" adds a second candidate "C:/docs/a.chm"; a path without
        // backslashes gives only itself.
        std::string strSlashed = strPath;
        for (char& ch : strSlashed)
            if (ch == '\\')
                ch = '/';
        if (strSlashed != strPath)
            vecCandidates.push_back(strSlashed);
    }
    for (const std::string& s : BundledBookPaths())
        vecCandidates.push_back(s);

    std::unique_ptr<ChmBook> pNewBook;
    bool bNewIndexUsable = true;
    bool bFound = false;
    for (const std::string& strCandidate : vecCandidates) {
        // The book already shown is matched before it would be opened again, so it is not unpacked
        // a second time; earlier candidates that fail are still tried before it.
        if (m_pBook && m_pBook->IsSameFile(strCandidate)) {
            bFound = true; // the book already unpacked
            break;
        }
        pNewBook = OpenBook(strCandidate, bNewIndexUsable);
        if (pNewBook) {
            bFound = true;
            break;
        }
    }
    if (!bFound)
        return nullptr;

    // m_pOwner holds the top-level window given to CreateFrame, so comparing it with pTop detects
    // an owner change.
    wxWindow* pTop = pOwner != nullptr ? wxGetTopLevelParent(pOwner) : nullptr;
    if (pNewBook) {
        // The old frame goes before the old book's folder is unregistered; the new book's folder
        // was already registered by OpenBook.
        DestroyFrame();
        if (m_pBook)
            HelpBookFSHandler::RemoveFolder(m_pBook->GetFolder());
        m_pBook = std::move(pNewBook);
        m_bIndexUsable = bNewIndexUsable;
    } else if (m_pFrame != nullptr && m_pOwner != pTop) {
        DestroyFrame();
    }
    if (m_pFrame == nullptr)
        CreateFrame(pTop);
    // CreateFrame leaves m_pFrame null when AddBook fails, hence this second check.
    if (m_pFrame == nullptr)
        return nullptr;

    m_pHelpWindow->DisplayContents();
    // A minimized frame is restored before it is shown and raised.
    if (m_pFrame->IsIconized())
        m_pFrame->Iconize(false);
    m_pFrame->Show();
    m_pFrame->Raise();
    return m_pFrame;
}

// The frame owns the help window, and the help window its data, so the
// whole viewer goes at once, whoever destroys it (the user, the owner, or a
// new book).
void HtmlHelpViewer::CreateFrame(wxWindow* pOwner) {
    AddImageHandlers();
    wxString strTitle = FromUtf8(m_pBook->GetTitle());
    wxFrame* pFrame = new wxFrame(pOwner, wxID_ANY, strTitle, wxDefaultPosition, wxSize(780, 560),
                                  wxDEFAULT_FRAME_STYLE, wxString::FromAscii(kFrameName));
    pFrame->SetIcon(wxArtProvider::GetIcon(wxART_HELP, wxART_FRAME_ICON));
    wxHtmlHelpWindow* pWindow =
        new wxHtmlHelpWindow(pFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL | wxNO_BORDER, wxHF_DEFAULT_STYLE);
    // On failure the partly built frame is destroyed and the members stay null, so ShowContents
    // returns nullptr.
    if (!AddBook(*pWindow->GetData(), *m_pBook, m_bIndexUsable)) {
        pFrame->Destroy();
        return;
    }
    pWindow->RefreshLists();

    wxString strFormat = strTitle;
    // The title becomes part of a format in which %s stands for the page title, so each '%' is
    // doubled: "100% Guide" gives "100%% Guide - %s".
    strFormat.Replace(wxT("%"), wxT("%%"));
    pWindow->GetHtmlWindow()->SetRelatedFrame(pFrame, strFormat + wxT(" - %s"));
    pFrame->CreateStatusBar();
    pWindow->GetHtmlWindow()->SetRelatedStatusBar(0);
    // Clears the members only when the event is this frame's own and they still point at it, so a
    // frame detached by DestroyFrame, deleted later when idle, cannot clear a newer frame's
    // pointers; Skip lets other handlers see the event.
    pFrame->Bind(wxEVT_DESTROY, [this, pFrame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == pFrame && m_pFrame == pFrame) {
            m_pFrame = nullptr;
            m_pHelpWindow = nullptr;
            m_pOwner = nullptr;
        }
        event.Skip();
    });
    if (pOwner != nullptr)
        pFrame->CentreOnParent();
    m_pFrame = pFrame;
    m_pHelpWindow = pWindow;
    m_pOwner = pOwner;
}

void HtmlHelpViewer::DestroyFrame() {
    if (m_pFrame == nullptr)
        return;
    // The members are cleared before Destroy, so the destroy handler finds m_pFrame no longer
    // equal to its frame and leaves them alone.
    wxFrame* pFrame = m_pFrame;
    m_pFrame = nullptr;
    m_pHelpWindow = nullptr;
    m_pOwner = nullptr;
    pFrame->Destroy(); // hides it now, deletes it when idle
}

void HtmlHelpViewer::Close() {
    DestroyFrame();
    // Unregisters the folder so its files are no longer served once the book is dropped.
    if (m_pBook)
        HelpBookFSHandler::RemoveFolder(m_pBook->GetFolder());
    m_pBook.reset();
}

std::string HtmlHelpViewer::GetBookPath() const {
    return m_pBook ? m_pBook->GetSourcePath() : std::string();
}

std::string HtmlHelpViewer::GetBookFolder() const {
    return m_pBook ? m_pBook->GetFolder() : std::string();
}

wxString HtmlHelpViewer::GetBookTitle() const {
    return m_pBook ? FromUtf8(m_pBook->GetTitle()) : wxString();
}

// Walks the tree in preorder with an explicit stack: a root with A (child A1) and B gives A, A1,
// B, because children are pushed in reverse so the first child is popped next.
std::vector<wxString> HtmlHelpViewer::GetTocTitles() const {
    std::vector<wxString> vec;
    if (m_pHelpWindow == nullptr)
        return vec;
    wxTreeCtrl* pTree = m_pHelpWindow->GetTreeCtrl();
    if (pTree == nullptr || !pTree->GetRootItem().IsOk())
        return vec;
    std::vector<wxTreeItemId> stack;
    stack.push_back(pTree->GetRootItem());
    while (!stack.empty()) {
        wxTreeItemId item = stack.back();
        stack.pop_back();
        if (item != pTree->GetRootItem())
            vec.push_back(pTree->GetItemText(item)); // the root is hidden
        std::vector<wxTreeItemId> children;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = pTree->GetFirstChild(item, cookie); child.IsOk();
             child = pTree->GetNextChild(item, cookie))
            children.push_back(child);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return vec;
}

int HtmlHelpViewer::GetTocItemCount() const {
    return static_cast<int>(GetTocTitles().size());
}

// True only when the tree's page is the notebook's current page; the tree sits on a page panel
// whose parent is the notebook.
bool HtmlHelpViewer::IsContentsTabShown() const {
    if (m_pFrame == nullptr || !m_pFrame->IsShown() || m_pHelpWindow == nullptr)
        return false;
    wxTreeCtrl* pTree = m_pHelpWindow->GetTreeCtrl();
    if (pTree == nullptr || pTree->GetParent() == nullptr)
        return false;
    wxNotebook* pNotebook = wxDynamicCast(pTree->GetParent()->GetParent(), wxNotebook);
    return pNotebook != nullptr && pNotebook->GetCurrentPage() == pTree->GetParent();
}

// Empty when no frame exists; otherwise the shown page as plain text.
wxString HtmlHelpViewer::GetPageText() const {
    if (m_pHelpWindow == nullptr || m_pHelpWindow->GetHtmlWindow() == nullptr)
        return wxString();
    return m_pHelpWindow->GetHtmlWindow()->ToText();
}
