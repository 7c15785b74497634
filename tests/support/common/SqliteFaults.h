// Failures of SQLite itself, brought about on the connections that the code
// under test opens on its own: while a ScopedSqliteFaults lives, every new
// connection of the process refuses the statements and commits it names
// and runs its SQL first (temporary triggers, say, that call tf_fail). The
// errors are SQLite's own: "not authorized" for a refused statement,
// "constraint failed" for a refused commit, and for tf_fail(text) or
// tf_fail(text, code) the given text, with the given result code (an error
// of the statement, SQLITE_ERROR, when none is given).
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>

struct SqliteFaults {
    // Asked while a statement is prepared, for each of its actions (the
    // authorizer's action code and first argument: a table's name, the
    // transaction's verb); true refuses the statement.
    std::function<bool(int nAction, const std::string& strArg)> refuse;
    // Asked at each commit; true makes it fail (and roll back).
    std::function<bool()> refuseCommit;
    // Run on each new connection; its errors are ignored (a trigger on a
    // table that the file does not have yet).
    std::string strOnOpen;
};

namespace sqlitefaults {

inline SqliteFaults*& Current() {
    static SqliteFaults* pFaults = nullptr;
    return pFaults;
}

inline void Fail(sqlite3_context* ctx, int nArgs, sqlite3_value** args) {
    const unsigned char* psz = sqlite3_value_text(args[0]);
    sqlite3_result_error(ctx, psz ? reinterpret_cast<const char*>(psz) : "tf_fail", -1);
    if (nArgs > 1)
        sqlite3_result_error_code(ctx, sqlite3_value_int(args[1]));
}

inline int Authorize(void*, int nAction, const char* pszArg1, const char*, const char*,
                     const char*) {
    SqliteFaults* pFaults = Current();
    if (pFaults && pFaults->refuse && pFaults->refuse(nAction, pszArg1 ? pszArg1 : ""))
        return SQLITE_DENY;
    return SQLITE_OK;
}

inline int Commit(void*) {
    SqliteFaults* pFaults = Current();
    return pFaults && pFaults->refuseCommit && pFaults->refuseCommit() ? 1 : 0;
}

inline int OnOpen(sqlite3* db, const char**, const void*) {
    SqliteFaults* pFaults = Current();
    if (!pFaults)
        return SQLITE_OK;
    for (int nArgs : {1, 2})
        sqlite3_create_function(db, "tf_fail", nArgs, SQLITE_UTF8, nullptr, Fail, nullptr, nullptr);
    // SQLite fails the open when the connection is left in error: an empty
    // text run after the SQL clears it.
    if (!pFaults->strOnOpen.empty())
        sqlite3_exec(db, pFaults->strOnOpen.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "", nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(db, Authorize, nullptr);
    sqlite3_commit_hook(db, Commit, nullptr);
    return SQLITE_OK;
}

} // namespace sqlitefaults

class ScopedSqliteFaults {
public:
    explicit ScopedSqliteFaults(SqliteFaults& faults) {
        sqlitefaults::Current() = &faults;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(sqlitefaults::OnOpen));
    }
    ~ScopedSqliteFaults() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(sqlitefaults::OnOpen));
        sqlitefaults::Current() = nullptr;
    }
    ScopedSqliteFaults(const ScopedSqliteFaults&) = delete;
    ScopedSqliteFaults& operator=(const ScopedSqliteFaults&) = delete;
};
