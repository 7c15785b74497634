// Field lists for the rebuild tests, as the field commands make them.
#pragma once

#include "db/tablerebuild.h"

// A field that the command keeps, under its name, with the declared type
// that the field list gives it.
inline RebuildField Kept(const char* name, const char* type) {
    RebuildField f;
    f.strName = name;
    f.strType = type;
    f.strSource = name;
    f.bFromOld = true;
    f.bKept = true;
    return f;
}

// The field that the change command gives a new name and type; its values
// come from the old field `source`.
inline RebuildField Changed(const char* name, const char* type, const char* source) {
    RebuildField f = Kept(name, type);
    f.strSource = source;
    f.bKept = false;
    return f;
}

// A field that the add command appends; it starts NULL in every row.
inline RebuildField Added(const char* name, const char* type) {
    RebuildField f;
    f.strName = name;
    f.strType = type;
    return f;
}
