/*
 * Serves the files of registered help-book folders to wx's virtual file system under the "tfhelp:"
 * scheme. LocationOf turns a local path into such a location, the viewer opens it through
 * wxFileSystem, and CanOpen and OpenFile turn it back into a path and stream the file. The set of
 * folders is static and shared by every instance, so a book's folder must be added before its
 * files are opened or OpenFile returns nullptr for them. Install adds one handler however often it
 * is called.
 */
#include "platform/htmlhelp/HelpBookFSHandler.h"

#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/wfstream.h>

namespace {
const wxChar* const kProtocol = wxT("tfhelp");
// Set after the first AddHandler so that later Install calls add nothing.
bool s_bInstalled = false;
} // namespace

std::set<std::string> HelpBookFSHandler::s_setFolders;

void HelpBookFSHandler::Install() {
    if (s_bInstalled)
        return;
    wxFileSystem::AddHandler(new HelpBookFSHandler);
    s_bInstalled = true;
}

void HelpBookFSHandler::AddFolder(const std::string& strFolder) {
    s_setFolders.insert(strFolder);
}

void HelpBookFSHandler::RemoveFolder(const std::string& strFolder) {
    s_setFolders.erase(strFolder);
}

wxString HelpBookFSHandler::LocationOf(const wxString& strPath, bool bFolder) {
    wxFileName name = bFolder ? wxFileName::DirName(strPath) : wxFileName(strPath);
    wxString strUrl = wxFileSystem::FileNameToURL(name); // "file:" and the escaped path
    // Keeps the URL from its first ':' on and puts the scheme in front, so "file:/x/a.htm" becomes
    // "tfhelp:/x/a.htm".
    return wxString(kProtocol) + strUrl.Mid(strUrl.Find(wxT(':')));
}

bool HelpBookFSHandler::CanOpen(const wxString& strLocation) {
    return GetProtocol(strLocation) == kProtocol;
}

wxFSFile* HelpBookFSHandler::OpenFile(wxFileSystem&, const wxString& strLocation) {
    wxFileName name = wxFileSystem::URLToFileName(wxT("file:") + GetRightLocation(strLocation));
    // Dots are resolved before the folder check, so "/book/../etc/x" is compared as "/etc/x" and
    // fails it.
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    wxString strPath = name.GetFullPath();
    bool bInside = false;
    for (const std::string& strFolder : s_setFolders) {
        wxString strPrefix = wxString::FromUTF8(strFolder.c_str(), strFolder.size());
        // The trailing slash keeps "/tmp/book2/a.htm" from matching the folder "/tmp/book".
        if (!strPrefix.EndsWith(wxT("/")))
            strPrefix += wxT("/");
        bInside = bInside || strPath.StartsWith(strPrefix);
    }
    if (!bInside || !wxFileName::FileExists(strPath))
        return nullptr;

    wxFFileInputStream* pStream = new wxFFileInputStream(strPath);
    if (!pStream->IsOk()) {
        delete pStream;
        return nullptr;
    }
    wxString strExt = name.GetExt().Lower();
    wxString strMime = (strExt == wxT("htm") || strExt == wxT("html") || strExt == wxT("hhc") ||
                        strExt == wxT("hhk"))
                           ? wxString(wxT("text/html"))
                           : GetMimeTypeFromExt(strPath);
    return new wxFSFile(pStream, strLocation, strMime, GetAnchor(strLocation),
                        wxDateTime(wxFileModificationTime(strPath)));
}
