// The one help viewer of the program: a frame holding wxWidgets' HTML help
// window (contents, index, search and the page), showing one book unpacked
// by ChmBook.
//
// Which book: the file asked for when it is a readable book; otherwise the
// program's own book, looked for where the program registered it
// (HelpBookPlace of CAppRegistry; the first readable one wins). The viewer window is made once and
// re-used; it is made again only when another book is to be shown or the owner changes. It is a
// child of the owner's top-level window, so it stays above it and goes with it.
#pragma once

#include "platform/htmlhelp/ChmBook.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

class wxHtmlHelpData;
class wxFrame;
class wxHtmlHelpWindow;
class wxWindow;

class HtmlHelpViewer {
public:
    static HtmlHelpViewer& Get();

    // Shows the table of contents of the book at strPath (UTF-8; a path
    // with '\' separators is also tried with '/'), or of the program's own
    // book, with the contents tab in front. Returns the viewer, or nullptr
    // when no readable book was found.
    wxFrame* ShowContents(wxWindow* pOwner, const std::string& strPath);

    // Closes the viewer and drops the unpacked book.
    void Close();

    // The state of the viewer, for tests and diagnostics.
    wxFrame* GetFrame() const { return m_pFrame; }
    wxHtmlHelpWindow* GetHelpWindow() const { return m_pHelpWindow; }
    std::string GetBookPath() const;   // the .chm file shown (UTF-8), "" for none
    std::string GetBookFolder() const; // where it is unpacked
    wxString GetBookTitle() const;
    std::vector<wxString> GetTocTitles() const; // contents tree, depth first
    int GetTocItemCount() const;
    bool IsContentsTabShown() const;
    wxString GetPageText() const; // text of the page in the viewer

    // The window name of the viewer frame.
    static const char* const kFrameName;

    // Where the program's own book is looked for, in order; empty when the
    // program registered none.
    static std::vector<std::string> BundledBookPaths();

private:
    HtmlHelpViewer() = default;
    ~HtmlHelpViewer() = default;
    HtmlHelpViewer(const HtmlHelpViewer&) = delete;
    HtmlHelpViewer& operator=(const HtmlHelpViewer&) = delete;

    std::unique_ptr<ChmBook> OpenBook(const std::string& strPath, bool& bIndexUsable) const;
    static bool AddBook(wxHtmlHelpData& data, const ChmBook& book, bool bWithIndex);
    static bool CheckBook(const ChmBook& book, bool& bIndexUsable);
    void CreateFrame(wxWindow* pOwner);
    void DestroyFrame();

    std::unique_ptr<ChmBook> m_pBook;
    bool m_bIndexUsable = true;
    wxFrame* m_pFrame = nullptr;
    wxHtmlHelpWindow* m_pHelpWindow = nullptr;
    wxWindow* m_pOwner = nullptr;
};
