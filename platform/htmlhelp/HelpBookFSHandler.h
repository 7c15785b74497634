// Serves the files of the unpacked help book to wx's HTML viewer under
// the protocol "tfhelp:", with the same path as a "file:" location.
//
// Two things set it apart from wx's own handler for local files: pages
// (.htm, .html) and the contents and index files (.hhc, .hhk) always go
// out as HTML, whatever the system's MIME tables say about their
// extensions (some map .htm to XHTML, which the viewer would show as plain
// text); and only files inside the book's folder are served, so a link or
// a contents entry of a book cannot reach elsewhere through it.
#pragma once

#include <set>
#include <string>

#include <wx/filesys.h>

class HelpBookFSHandler : public wxFileSystemHandler {
public:
    // Registers the handler with wx's file systems once (wx owns it).
    static void Install();
    // The folders whose files are served (the books in use).
    static void AddFolder(const std::string& strFolder);
    static void RemoveFolder(const std::string& strFolder);
    // The location of a file or folder of the book, for the viewer.
    static wxString LocationOf(const wxString& strPath, bool bFolder);

    bool CanOpen(const wxString& strLocation) override;
    wxFSFile* OpenFile(wxFileSystem& fs, const wxString& strLocation) override;

private:
    static std::set<std::string> s_setFolders;
};
