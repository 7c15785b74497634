// The version data of the program.
#pragma once

#include "platform/text/WinTypes.h"

// ResVersion fills these fields by position, so reordering them would shift its values into other
// fields.
struct VersionTemplate {
    // Four numeric parts, matching the four numbers written in the version strings further down.
    WORD nFileVersion[4];
    WORD nProductVersion[4];
    const char* pszCompanyName;
    const char* pszFileDescription;
    const char* pszFileVersion;
    const char* pszInternalName;
    const char* pszLegalCopyright;
    const char* pszOriginalFilename;
    const char* pszProductName;
    const char* pszProductVersion;
};

// The reference stays valid for the whole run of the program.
const VersionTemplate& ResVersion();
