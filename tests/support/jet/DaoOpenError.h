// What DAO says when a file does not open: the tests compare the program's
// messages with it.
#pragma once

#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoException.h"

#include <string>

// The description of the error of opening the file (UTF-8 path and
// password), empty when it opened; the database stays open then.
inline std::string DaoOpenError(CDaoDatabase& db, const std::string& strPath,
                                const std::string& strPassword = std::string()) {
    try {
        db.Open(CString(strPath.c_str()), TRUE, FALSE, ";PWD=" + CString(strPassword.c_str()));
    } catch (CDaoException* e) {
        const std::string s = std::string(e->GetDescription());
        e->Delete();
        return s;
    }
    return std::string();
}

// The same on a database of its own, closed again.
inline std::string DaoOpenError(const std::string& strPath,
                                const std::string& strPassword = std::string()) {
    CDaoDatabase db;
    return DaoOpenError(db, strPath, strPassword);
}
