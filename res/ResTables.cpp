/*
 * Builds the program's whole set of resource tables by letting each resource file fill in its part
 * of one ResourceTables value, which is then returned.
 */
#include "res/ResTables.h"

ResourceTables ResProgramTables() {
    ResourceTables tables;
    ResAddDialogs(tables);
    ResAddMenus(tables);
    ResAddStrings(tables);
    ResAddIcons(tables);
    return tables;
}
