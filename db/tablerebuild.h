// Adding, changing and deleting one field of a table so that everything the
// command does not name stays as it was: every other field keeps its
// definition exactly as the table's create statement writes it (declared
// type and constraints), the table keeps its constraints, options, rows,
// rowids, indexes and triggers, and every other table, view and trigger of
// the file is left alone.
//
// SQLite's own ALTER TABLE (ADD COLUMN, RENAME COLUMN, DROP COLUMN) does
// the work wherever SQLite allows it: nothing is copied, and SQLite itself
// carries a new name into the indexes, triggers, views and foreign keys
// that use it. Where SQLite refuses (a type change; a column that a key,
// index, trigger or view uses), the table is rebuilt as SQLite's
// documentation of ALTER TABLE describes: with foreign-key enforcement off
// and in one transaction, a new table is made from the old create statement
// with only the one field's definition changed, receives every row with its
// rowid, takes the old table's place, and gets its indexes and triggers
// back; foreign keys are then checked, and every view and trigger of the
// file is compiled.
//
// The command runs inside a transaction that stays open until the caller
// commits it, so that the caller can first ask the user about what the
// command would leave behind. No window code here.
#pragma once

#include "db/sqlitehandle.h"
#include "db/sqlresult.h"
#include "platform/text/CString.h"

#include <memory>
#include <vector>

class CSqliteTransaction;

enum class FieldCommandKind { kAdd, kChange, kDelete };

// Whether a change gives the field a new declared type or keeps its own.
enum class FieldTypeChoice { kKeepType, kNewType };

struct FieldCommand {
    FieldCommandKind kind = FieldCommandKind::kAdd;
    // Change and delete: the field's name in the table now.
    CString strField;
    // Add and change: the field's name afterwards.
    CString strName;
    // Add, and change with kNewType: the declared type (a type name, which
    // goes into the statement as it is).
    CString strType;
    FieldTypeChoice typeChoice = FieldTypeChoice::kNewType;
};

// How the command was carried out.
enum class FieldCommandWay {
    kNothingToDo, // a change to the name and type that the field has
    kCreateTable, // an addition to a table that did not exist made it
    kAlterTable,  // SQLite's own ALTER TABLE
    kRebuild,     // the table was rebuilt
};

// What the command did besides the one field, and why it was refused.
struct FieldCommandReport {
    FieldCommandWay way = FieldCommandWay::kNothingToDo;
    // Table constraints that named the deleted field and were left out:
    // each one's name, or its text when it has none.
    std::vector<CString> leftOutConstraints;
    // Indexes (and triggers) of the table that could not be made again.
    std::vector<CString> droppedIndexes;
    // Views and triggers of the file that compiled before the command and
    // no longer do.
    std::vector<CString> unusable;
    // Tables whose foreign keys the command would break; the command was
    // then undone.
    std::vector<CString> brokenForeignKeys;
    // SQLite's text for the step that was refused.
    CString strError;
    // Why the command changed nothing, with SQLite's code: the database's
    // own failure (a lock held past the wait, a read-only file or folder, a
    // full disk, an I/O error, a file that cannot be opened) or the step
    // that SQLite refused. Success when the command was carried out, or
    // when a foreign key or the table's definition stopped it.
    SqlResult failure;
};

class CFieldChangeSettings;

// One field command on table strTable, run when the object is made; the
// transaction stays open until Commit, and what is not committed is undone
// when the object goes.
class CFieldChange {
public:
    // Opens the database file (CP932 path) for the command.
    CFieldChange(const CString& strDbPath, const CString& strTable, const FieldCommand& command);
    // Uses a connection that the caller has open and that is in no
    // transaction; its settings are as before when the object goes.
    CFieldChange(sqlite3* db, const CString& strTable, const FieldCommand& command);
    ~CFieldChange();
    CFieldChange(const CFieldChange&) = delete;
    CFieldChange& operator=(const CFieldChange&) = delete;

    // True when the command was carried out and waits to be committed;
    // false when it was refused (nothing changed).
    bool IsDone() const { return m_bDone; }
    const FieldCommandReport& GetReport() const { return m_report; }

    // Commits the command; false (and the command undone) when the commit
    // fails or the command was not carried out.
    bool Commit();

private:
    void Run(const CString& strTable, const FieldCommand& command);
    bool RunCommand(const CString& strTable, const FieldCommand& command);

    SqliteDb m_owned; // empty on a connection of the caller's
    sqlite3* m_db;
    // Declared before the transaction, so that the transaction ends before
    // the settings are put back.
    std::unique_ptr<CFieldChangeSettings> m_settings;
    std::unique_ptr<CSqliteTransaction> m_transaction;
    FieldCommandReport m_report;
    bool m_bDone = false;
};

// A field as a create statement of the program writes it.
struct NewField {
    CString strName;
    CString strType;
};

// A field definition: the name as a quoted identifier, one blank and the
// declared type; a field without a type is its name alone.
CString FieldDefinition(const NewField& field);

// The create statement of a new table: the name as a quoted identifier,
// then in parentheses the field definitions, separated by a comma and a
// blank, with no separator after the last one.
CString BuildCreateStatement(const CString& strTable, const std::vector<NewField>& fields);
