// Generated Access files for the DAO tests, and what mdbtools' programs
// read from them.
#pragma once

#include "TestCommand.h"
#include "TestTempDir.h"
#include "jet/DaoOpenError.h"
#include "jet/JetWriter.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoRecordset.h"
#include "platform/ole/COleVariant.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// CSV as mdb-export writes it: fields separated by ',', quoted fields with
// doubled quotation marks and line breaks inside.
inline std::vector<std::vector<std::string>> ParseCsv(const std::string& s) {
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool bQuoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        if (bQuoted) {
            if (ch == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                bQuoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            bQuoted = true;
        } else if (ch == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (ch == '\n') {
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else {
            field += ch;
        }
    }
    if (!rows.back().empty() || !field.empty())
        rows.back().push_back(field);
    else
        rows.pop_back();
    return rows;
}

// Every value of a table, row by row, through a record set.
inline std::vector<std::vector<COleVariant>> ReadAllRows(CDaoDatabase& db,
                                                         const CString& strTable) {
    std::vector<std::vector<COleVariant>> rows;
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [" + strTable + "]");
    while (!rs.IsEOF()) {
        rows.emplace_back();
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            rows.back().push_back(rs.GetFieldValue(i));
        rs.MoveNext();
    }
    return rows;
}
