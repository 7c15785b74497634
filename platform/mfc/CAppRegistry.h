// What a program tells the layer about itself before it starts: its
// resource tables, its name and where its own help book is. The layer knows
// no program; it builds frames, forms and dialogs, loads strings and shows
// help from what was registered here. The framework's own strings (the
// prompts of its commands, "無題", its error messages) are the layer's and
// are found when the program's table has no string of that id.
#pragma once

#include "platform/mfc/ResTemplates.h"

#include <string>
#include <vector>

// Where the program's own help book is looked for: beside the program, in
// the data folder of the installed tree the program runs from
// (bin/../share/<data folder name>), then in the folders given, in order.
struct HelpBookPlace {
    std::string strFileName;       // e.g. "book.chm"
    std::string strDataFolderName; // the program's folder under share/
    std::vector<std::string> vecFolders;
};

class CAppRegistry {
public:
    static CAppRegistry& Get();

    // Each call replaces what was registered before.
    void SetResources(const ResourceTables& tables);
    // The program's system name (lower case, no spaces): the wx application
    // name, which names its configuration and data files.
    void SetAppName(const char* pszName);
    void SetHelpBook(const HelpBookPlace& place);

    // The look-ups; nullptr when the resource does not exist.
    const DlgTemplate* FindDialog(UINT nID) const;
    const MenuTemplate* FindMenu(UINT nID) const;
    const AccelTableTemplate* FindAccelTable(UINT nID) const;
    // The program's string, else the framework's own.
    const char* FindString(UINT nID) const;
    const char* const* FindIconXpm(UINT nID) const;

    // "" when no name was registered.
    const std::string& GetAppName() const { return m_strAppName; }
    const HelpBookPlace& GetHelpBook() const { return m_helpBook; }

private:
    CAppRegistry() = default;
    CAppRegistry(const CAppRegistry&) = delete;
    CAppRegistry& operator=(const CAppRegistry&) = delete;

    ResourceTables m_tables;
    std::string m_strAppName;
    HelpBookPlace m_helpBook;
};
