// The program's resource tables: dialog templates, the menu and its
// accelerators, the string table and the icon. The application registers
// them with the window layer at start-up (CAppRegistry).
#pragma once

#include "platform/mfc/MfcTypes.h"
#include "platform/mfc/ResTemplates.h"

// Every table of the program.
ResourceTables ResProgramTables();

// The tables of one file each.
void ResAddDialogs(ResourceTables& tables);
void ResAddMenus(ResourceTables& tables);
void ResAddStrings(ResourceTables& tables);
void ResAddIcons(ResourceTables& tables);
