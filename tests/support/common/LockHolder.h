// Another program's write lock on a database file: a connection of its own,
// on a thread of its own, inside BEGIN IMMEDIATE (or BEGIN EXCLUSIVE, which
// keeps readers out too) from Hold until Release or until the given time
// has passed. The connection sets no busy timeout of its own.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class LockHolder {
public:
    enum class Kind { Immediate, Exclusive };

    explicit LockHolder(std::string strDb, Kind kind = Kind::Immediate)
        : m_strDb(std::move(strDb)), m_kind(kind) {}
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Takes the lock and returns once it is held (false, with the reason in
    // Error(), when it cannot be taken); the lock goes at Release, or when
    // tHold has passed.
    bool Hold(std::chrono::milliseconds tHold = std::chrono::hours(1)) {
        Release();
        m_bRelease = false;
        m_bHeld = false;
        m_bDone = false;
        m_strError.clear();
        m_thread = std::thread([this, tHold] { Run(tHold); });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return m_bHeld || m_bDone; });
        return m_bHeld;
    }

    // Ends the transaction (without writing anything) and waits until the
    // connection is closed.
    void Release() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bRelease = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    const std::string& Error() const { return m_strError; }

private:
    void Run(std::chrono::milliseconds tHold) {
        sqlite3* db = nullptr;
        const char* pszBegin = m_kind == Kind::Exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE";
        bool bHeld = sqlite3_open(m_strDb.c_str(), &db) == SQLITE_OK &&
                     sqlite3_exec(db, pszBegin, nullptr, nullptr, nullptr) == SQLITE_OK;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!bHeld)
            m_strError = sqlite3_errmsg(db);
        m_bHeld = bHeld;
        m_cv.notify_all();
        if (bHeld)
            m_cv.wait_for(lock, tHold, [this] { return m_bRelease; });
        lock.unlock();
        if (bHeld)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        lock.lock();
        m_bDone = true;
        m_cv.notify_all();
    }

    std::string m_strDb;
    Kind m_kind;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bRelease = false;
    bool m_bHeld = false;
    bool m_bDone = false;
    std::string m_strError;
};

// True when nothing holds a lock on the database: a connection of the
// test's own, without a busy timeout, takes the exclusive lock at once.
inline bool DatabaseIsFree(const std::string& strDb) {
    sqlite3* db = nullptr;
    bool bFree = sqlite3_open(strDb.c_str(), &db) == SQLITE_OK &&
                 sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return bFree;
}
