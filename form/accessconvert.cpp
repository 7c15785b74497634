#include "form/accessconvert.h"

#include "db/accessexpr.h"
#include "db/accessnames.h"
#include "db/accessrowcopy.h"
#include "db/accesstable.h"
#include "db/conversionlog.h"
#include "db/sqliteconnection.h"
#include "db/sqlvalue.h"
#include "form/accessvalue.h"
#include "form/varianttext.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoException.h"
#include "platform/dao/CDaoRecordset.h"
#include "platform/dao/JetTableReader.h"

#include <string>
#include <vector>

const char kAccessTooManyTables[] = "そのテーブルの数が１０を超えていますので変換を中止します。";
const char kAccessTooManyFields[] =
    "そのフィールドの数が１００を超えていますので変換を中止します。";

namespace {

const char kTableFailed[] = "テーブル '%s' を書き込めませんでした。変換は完了していません。\n%s";
const char kRenamedColumns[] = "列の名前が F0、F1 … に変わったため作れません";
const char kSkippedColumn[] = "変換しないフィールドを含むため作れません";
const char kNotEnforced[] = "参照整合性なし";
const char kNoForeignKey[] = "外部キーにできません";
const char kNullInRequired[] = "値のない行があるため NOT NULL にできません";

// Keeps a record set closed on every way out.
struct RecordsetCloser {
    CDaoRecordset& rs;
    ~RecordsetCloser() {
        if (rs.IsOpen())
            rs.Close();
    }
};

bool IsComplexFieldType(short nType) {
    return nType >= dbAttachment && nType <= dbComplexText;
}

// The log's line of the fields: name, type code and size of each,
// separated by one blank; fields separated by ",".
CString FieldLine(const std::vector<AccessField>& fields) {
    CString strLine;
    for (size_t k = 0; k < fields.size(); ++k) {
        if (k)
            strLine += ",";
        strLine += fields[k].strName + " " + fields[k].strType + " " + fields[k].strSize;
    }
    return strLine;
}

void BindAccessValue(CAccessRowCopy& copy, int k, const AccessSqlValue& v) {
    switch (v.kind) {
    case AccessSqlValue::kNull:
        copy.BindNull(k);
        break;
    case AccessSqlValue::kInteger:
        copy.BindInteger(k, v.nInt);
        break;
    case AccessSqlValue::kReal:
        copy.BindReal(k, v.dReal);
        break;
    case AccessSqlValue::kText:
        copy.BindText(k, v.pBytes, v.nLength);
        break;
    case AccessSqlValue::kBlob:
        copy.BindBlob(k, v.pBytes, v.nLength);
        break;
    }
}

// What the conversion does with one table definition, decided before any
// table is made, so that a table's foreign keys know whether the tables
// they refer to are made under their own names and fields.
struct TablePlan {
    enum Kind {
        kSystem,    // Access keeps it for itself: named as skipped
        kLinked,    // its rows are in another file: named as linked
        kWide,      // more fields than the limit: the conversion ends there
        kComplex,   // nothing but complex fields: named as skipped
        kMade,      // made and copied
        kUnreadable // its structure could not be read: read again in turn
    } kind = kUnreadable;
    CString strTable; // the Access name
    std::vector<AccessField> fields;
    std::vector<int> sources;         // record set field of each field
    std::vector<CString> skipped;     // complex fields left out
    CString strDescription;           // the table's, a comment in its definition
    std::vector<CString> designLines; // what of the design could not be kept
    std::vector<CDaoIndexInfo> indexes;
    int nKeyIndex = -1;     // the primary key among the indexes, made with the table
    CString strKey;         // its PRIMARY KEY clause; empty for a single AutoNumber key
    long nRecords = 0;      // as the definition counts them
    int nForm = 0;          // the form it takes (1 under its own name and fields)
    CString strName;        // its name in the new database
    CString strForeignKeys; // FOREIGN KEY clauses of form 1
};

// The field of a plan named strName, as the new table names it; empty when
// the table has none of the name.
CString FieldOf(const TablePlan& plan, const CString& strName) {
    for (const AccessField& field : plan.fields) {
        if (DaoNamesEqual(field.strName, strName))
            return field.strName;
    }
    return CString();
}

// The primary key of a table, made with it: a single AutoNumber key as
// its INTEGER PRIMARY KEY AUTOINCREMENT column, any other as a PRIMARY KEY
// clause. A key over a field left out stays an index, and is skipped as
// such.
void PlanKey(TablePlan& plan, const std::vector<bool>& autoNumbers) {
    for (size_t i = 0; i < plan.indexes.size() && plan.nKeyIndex < 0; ++i) {
        if (plan.indexes[i].m_bPrimary)
            plan.nKeyIndex = static_cast<int>(i);
    }
    if (plan.nKeyIndex < 0)
        return;
    const CDaoIndexInfo& key = plan.indexes[static_cast<size_t>(plan.nKeyIndex)];
    std::vector<AccessKeyColumn> columns;
    int nField = -1;
    for (const CDaoIndexFieldInfo& field : key.m_fieldInfos) {
        for (size_t k = 0; k < plan.fields.size(); ++k) {
            if (DaoNamesEqual(plan.fields[k].strName, field.m_strName))
                nField = static_cast<int>(k);
        }
        const CString strColumn = FieldOf(plan, field.m_strName);
        if (strColumn.IsEmpty()) {
            plan.nKeyIndex = -1;
            return;
        }
        columns.push_back({strColumn, field.m_bDescending != FALSE});
    }
    if (columns.size() == 1 && !columns[0].bDescending &&
        autoNumbers[static_cast<size_t>(nField)] &&
        IntValueOfText(plan.fields[static_cast<size_t>(nField)].strType) == dbLong) {
        plan.fields[static_cast<size_t>(nField)].bAutoKey = true;
        return;
    }
    plan.strKey = PrimaryKeyClause(columns);
}

// What a field's column declares beyond its type: NOT NULL for a Required
// field, its default where SQLite can say it (the others are named), its
// description, a Decimal's precision and scale; its validation rule is
// named.
void PlanDefinition(TablePlan& plan, const CDaoFieldInfo& info) {
    AccessField& field = plan.fields.back();
    field.bRequired = info.m_bRequired != FALSE;
    field.nPrecision = info.m_nPrecision;
    field.nScale = info.m_nScale;
    field.strDescription = info.m_strDescription;
    if (!info.m_strDefaultValue.IsEmpty() &&
        !AccessDefaultSql(info.m_strDefaultValue, info.m_nType, field.strDefault))
        plan.designLines.push_back("DefaultSkipped=" + plan.strTable + "." + field.strName + ": " +
                                   info.m_strDefaultValue);
    // A validation rule is Access's own expression, which no CHECK says
    // yet: named with its text, so that it is not lost unseen.
    if (!info.m_strValidationRule.IsEmpty())
        plan.designLines.push_back("RuleSkipped=" + plan.strTable + "." + field.strName + ": " +
                                   info.m_strValidationRule);
}

// A Required field that holds no value in some row (Access lets a field be
// made Required over such rows) stays without NOT NULL, and is named: the
// rows go over as they are.
void KeepRequiredWhereHeld(CDaoRecordset& rs, TablePlan& plan) {
    std::vector<size_t> required;
    for (size_t k = 0; k < plan.fields.size(); ++k) {
        if (plan.fields[k].bRequired)
            required.push_back(k);
    }
    COleVariant var;
    for (; !required.empty() && !rs.IsEOF(); rs.MoveNext()) {
        for (size_t i = 0; i < required.size();) {
            const size_t k = required[i];
            rs.GetFieldValue(plan.sources[k], var);
            if (var.vt != VT_NULL && var.vt != VT_EMPTY) {
                ++i;
                continue;
            }
            plan.fields[k].bRequired = false;
            plan.designLines.push_back("RequiredSkipped=" + plan.strTable + "." +
                                       plan.fields[k].strName + ": " + kNullInRequired);
            required.erase(required.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

class CConversion {
public:
    CConversion(CDaoDatabase& db, const CString& strDbPath, CConversionLog& log,
                CAccessConvertProgress& progress, AccessConvertCounts& counts)
        : m_db(db), m_strDbPath(strDbPath), m_log(log), m_progress(progress), m_counts(counts) {}

    AccessConvertEnd Run();

private:
    void PlanTable(int j, TablePlan& plan, bool bKeepErrors);
    void PlanForms();
    void PlanRelationships();
    AccessConvertEnd ConvertTable(int j);
    bool CopyRows(CDaoRecordset& rs, const TablePlan& plan, const AccessTableMade& table,
                  CAccessRowCopy& copy);
    void MakeIndexes(const TablePlan& plan, const AccessTableMade& table, CAccessRowCopy& copy,
                     std::vector<CString>& skippedLines);
    void CheckForeignKeys();
    [[noreturn]] void FailAtTable(const CString& strTable, const CString& strError);

    CDaoDatabase& m_db;
    const CString m_strDbPath;
    CConversionLog& m_log;
    CAccessConvertProgress& m_progress;
    AccessConvertCounts& m_counts;
    std::vector<TablePlan> m_plans;
    std::vector<CString> m_made;              // tables made by this conversion
    std::vector<CString> m_relationshipLines; // relationships that are no foreign keys
    std::vector<CString> m_checkTables;       // tables made with foreign keys
};

AccessConvertEnd CConversion::Run() {
    const int nTables = m_db.GetTableDefCount();
    if (nTables > kMaxAccessTables)
        return AccessConvertEnd::kTooManyTables;
    m_plans.resize(static_cast<size_t>(nTables));
    for (int j = 0; j < nTables; ++j)
        PlanTable(j, m_plans[static_cast<size_t>(j)], false);
    PlanForms();
    PlanRelationships();
    for (int j = 0; j < nTables; ++j) {
        const AccessConvertEnd end = ConvertTable(j);
        if (end != AccessConvertEnd::kDone)
            return end;
    }
    for (const CString& strLine : m_relationshipLines)
        m_log.Line(strLine);
    CheckForeignKeys();
    CString strTotal;
    strTotal.Format("Total=%d tables, %lld rows, %d indexes", m_counts.nTables, m_counts.nRows,
                    m_counts.nIndexes);
    m_log.Line(strTotal);
    return AccessConvertEnd::kDone;
}

void CConversion::PlanTable(int j, TablePlan& plan, bool bKeepErrors) {
    CDaoTableDefInfo tabInfo;
    m_db.GetTableDefInfo(j, tabInfo);
    plan.strTable = tabInfo.m_strName;
    if (IsAccessSystemTable(plan.strTable) || (tabInfo.m_lAttributes & dbSystemObject) != 0) {
        plan.kind = TablePlan::kSystem;
        return;
    }
    if ((tabInfo.m_lAttributes & (dbAttachedTable | dbAttachedODBC)) != 0) {
        plan.kind = TablePlan::kLinked;
        return;
    }
    // The structure is read here; a table that cannot be read is read again
    // in turn, so that its error ends the conversion where the table comes.
    try {
        CDaoRecordset rs(&m_db);
        RecordsetCloser rsCloser{rs};
        rs.Open(dbOpenDynaset, "SELECT * FROM [" + plan.strTable + "]", 0);
        const int nFields = rs.GetFieldCount();
        if (nFields > kMaxAccessFields) {
            plan.kind = TablePlan::kWide;
            return;
        }
        // Each field's name, type code and size. Complex fields
        // (attachments, multivalued fields) keep their values in tables of
        // their own: they are left out, and named.
        std::vector<bool> autoNumbers;
        for (int k = 0; k < nFields; ++k) {
            CDaoFieldInfo info;
            rs.GetFieldInfo(k, info);
            if (IsComplexFieldType(info.m_nType)) {
                plan.skipped.push_back(info.m_strName);
                continue;
            }
            CString strType, strSize;
            strType.Format("%d", static_cast<int>(info.m_nType));
            strSize.Format("%ld", static_cast<long>(info.m_lSize));
            plan.fields.push_back({info.m_strName, strType, strSize});
            PlanDefinition(plan, info);
            plan.sources.push_back(k);
            autoNumbers.push_back((info.m_lAttributes & dbAutoIncrField) != 0);
        }
        for (int i = 0; i < rs.GetIndexCount(); ++i) {
            plan.indexes.emplace_back();
            rs.GetIndexInfo(i, plan.indexes.back());
        }
        PlanKey(plan, autoNumbers);
        plan.strDescription = rs.GetTableDescription();
        KeepRequiredWhereHeld(rs, plan);
        plan.nRecords = rs.GetRecordCount();
        plan.kind = plan.fields.empty() ? TablePlan::kComplex : TablePlan::kMade;
    } catch (CDaoException* e) {
        if (bKeepErrors)
            throw;
        e->Delete();
        plan.kind = TablePlan::kUnreadable;
    }
}

void CConversion::PlanForms() {
    // The forms the tables take, found by making them, in order, in an
    // empty database in memory, as they will be made in the new file.
    SqliteDb memory(OpenDatabase(":memory:", TextEncoding::kUtf8));
    std::vector<CString> made;
    for (size_t j = 0; j < m_plans.size(); ++j) {
        TablePlan& plan = m_plans[j];
        if (plan.kind != TablePlan::kMade)
            continue;
        const AccessTableMade table =
            MakeAccessTable(memory.get(), plan.strTable, static_cast<int>(j), plan.fields,
                            plan.strKey, made, plan.strDescription);
        plan.nForm = table.nForm;
        plan.strName = table.strName;
    }
}

// The plan of the table made under the Access name strTable in form 1.
TablePlan* FindMadeTable(std::vector<TablePlan>& plans, const CString& strTable) {
    for (TablePlan& plan : plans) {
        if (plan.kind == TablePlan::kMade && plan.nForm == 1 &&
            DaoNamesEqual(plan.strTable, strTable))
            return &plan;
    }
    return nullptr;
}

void CConversion::PlanRelationships() {
    // An enforced relationship becomes a foreign key of its foreign table
    // when both tables are made under their own names and fields; the
    // others are named in the log.
    const int nRelations = m_db.GetRelationCount();
    for (int i = 0; i < nRelations; ++i) {
        CDaoRelationInfo info;
        m_db.GetRelationInfo(i, info);
        CString strFields, strForeignFields;
        for (int k = 0; k < info.m_nFields; ++k) {
            strFields += (k ? "," : "") + info.m_fieldInfos[static_cast<size_t>(k)].m_strName;
            strForeignFields +=
                (k ? "," : "") + info.m_fieldInfos[static_cast<size_t>(k)].m_strForeignName;
        }
        const CString strLine = "Relationship=" + info.m_strName + ": " + info.m_strForeignTable +
                                "(" + strForeignFields + ") -> " + info.m_strTable + "(" +
                                strFields + "), ";
        if ((info.m_lAttributes & dbRelationDontEnforce) != 0) {
            m_relationshipLines.push_back(strLine + kNotEnforced);
            continue;
        }
        TablePlan* pParent = FindMadeTable(m_plans, info.m_strTable);
        TablePlan* pChild = FindMadeTable(m_plans, info.m_strForeignTable);
        std::vector<CString> columns, parentColumns;
        for (int k = 0; pParent && pChild && k < info.m_nFields; ++k) {
            const CDaoRelationFieldInfo& field = info.m_fieldInfos[static_cast<size_t>(k)];
            columns.push_back(FieldOf(*pChild, field.m_strForeignName));
            parentColumns.push_back(FieldOf(*pParent, field.m_strName));
            if (columns.back().IsEmpty() || parentColumns.back().IsEmpty())
                pChild = nullptr;
        }
        if (pParent == nullptr || pChild == nullptr || columns.empty()) {
            m_relationshipLines.push_back(strLine + kNoForeignKey);
            continue;
        }
        const AccessOnDelete onDelete =
            (info.m_lAttributes & dbRelationDeleteCascade) != 0   ? AccessOnDelete::kCascade
            : (info.m_lAttributes & dbRelationDeleteSetNull) != 0 ? AccessOnDelete::kSetNull
                                                                  : AccessOnDelete::kNothing;
        pChild->strForeignKeys +=
            ForeignKeyClause(columns, pParent->strName, parentColumns,
                             (info.m_lAttributes & dbRelationUpdateCascade) != 0, onDelete);
    }
}

AccessConvertEnd CConversion::ConvertTable(int j) {
    TablePlan& plan = m_plans[static_cast<size_t>(j)];
    if (plan.kind == TablePlan::kUnreadable) {
        // Read again: the error comes now, or the table reads after all.
        plan = TablePlan();
        PlanTable(j, plan, true);
    }
    switch (plan.kind) {
    case TablePlan::kSystem:
    case TablePlan::kComplex:
        // A table Access keeps for itself, or one of nothing but complex
        // fields: named once, not converted.
        m_log.Line("Skipped=" + plan.strTable);
        return AccessConvertEnd::kDone;
    case TablePlan::kLinked:
        m_log.Line("Linked=" + plan.strTable);
        m_log.Line(CString());
        m_log.Line(CString());
        return AccessConvertEnd::kDone;
    case TablePlan::kUnreadable:
        return AccessConvertEnd::kDone;
    case TablePlan::kWide:
        m_log.Line("Table=" + plan.strTable);
        return AccessConvertEnd::kTooManyFields;
    case TablePlan::kMade:
        break;
    }

    m_log.Line("Table=" + plan.strTable);
    for (const CString& strField : plan.skipped)
        m_log.Line("Skipped=" + plan.strTable + "." + strField);
    CString strCount;
    strCount.Format("Field Cnt=%d", static_cast<int>(plan.fields.size()));
    m_log.Line(strCount);
    SqliteDb schema(OpenDatabase(m_strDbPath, TextEncoding::kUtf8));
    if (!schema || sqlite3_errcode(schema.get()) != SQLITE_OK)
        FailAtTable(plan.strTable,
                    schema ? sqlite3_errmsg(schema.get()) : sqlite3_errstr(SQLITE_NOMEM));
    const AccessTableMade table =
        MakeAccessTable(schema.get(), plan.strTable, j, plan.fields,
                        plan.strKey + plan.strForeignKeys, m_made, plan.strDescription);
    schema.reset();
    if (table.nForm == 0)
        FailAtTable(plan.strTable, table.strError);
    if (table.nForm == 1 && !plan.strForeignKeys.IsEmpty())
        m_checkTables.push_back(table.strName);
    m_log.Line(FieldLine(plan.fields));

    CDaoRecordset rs(&m_db);
    RecordsetCloser rsCloser{rs};
    rs.Open(dbOpenDynaset, "SELECT * FROM [" + plan.strTable + "]", 0);
    // One transaction per table on a connection of its own: unless the
    // commit runs, the table in hand keeps none of its rows.
    CAccessRowCopy copy;
    if (!CopyRows(rs, plan, table, copy))
        return AccessConvertEnd::kCancelled;
    rs.Close();
    std::vector<CString> skippedIndexes;
    MakeIndexes(plan, table, copy, skippedIndexes);
    const long nRows = copy.GetInsertedRows() - (table.nForm != 1 ? 1 : 0);
    const CString strError = copy.Commit();
    if (!strError.IsEmpty())
        FailAtTable(plan.strTable, strError);
    CString strRows;
    strRows.Format("Rows=%ld", nRows);
    m_log.Line(strRows);
    for (const CString& strLine : skippedIndexes)
        m_log.Line(strLine);
    for (const CString& strLine : plan.designLines)
        m_log.Line(strLine);
    m_log.Line(CString());
    m_log.Line(CString());
    ++m_counts.nTables;
    m_counts.nRows += nRows;
    return AccessConvertEnd::kDone;
}

bool CConversion::CopyRows(CDaoRecordset& rs, const TablePlan& plan, const AccessTableMade& table,
                           CAccessRowCopy& copy) {
    const size_t nFields = plan.fields.size();
    CString strError = copy.Begin(m_strDbPath);
    if (strError.IsEmpty())
        strError = copy.Prepare(table.strName, static_cast<int>(nFields));
    if (strError.IsEmpty() && table.nForm != 1) {
        // Numbered columns: the field names travel as the first row.
        for (size_t k = 0; k < nFields; ++k)
            copy.BindText(static_cast<int>(k), plan.fields[k].strName);
        strError = copy.Insert();
    }
    if (!strError.IsEmpty())
        FailAtTable(plan.strTable, strError);

    // Each value enters as itself; the log has its text.
    std::vector<int> types(nFields);
    for (size_t k = 0; k < nFields; ++k)
        types[k] = IntValueOfText(plan.fields[k].strType);
    std::vector<COleVariant> vars(nFields);
    std::vector<CString> texts(nFields);
    std::vector<std::string> scratch(nFields);
    std::string strRecord;
    long nRecords = 0;
    while (!rs.IsEOF()) {
        strRecord.clear();
        for (size_t k = 0; k < nFields; ++k) {
            rs.GetFieldValue(plan.sources[k], vars[k]);
            texts[k] = VariantToText(vars[k]);
            if (k)
                strRecord += ',';
            strRecord.append(texts[k].GetString(), static_cast<size_t>(texts[k].GetLength()));
            BindAccessValue(copy, static_cast<int>(k),
                            MakeAccessSqlValue(vars[k], types[k], texts[k], scratch[k]));
        }
        m_log.Line(strRecord);
        strError = copy.Insert();
        if (!strError.IsEmpty())
            FailAtTable(plan.strTable, strError);
        rs.MoveNext();
        if (!m_progress.Step(plan.strTable, ++nRecords, plan.nRecords))
            return false; // cancelled: the table in hand goes with its connection
    }
    return true;
}

void CConversion::MakeIndexes(const TablePlan& plan, const AccessTableMade& table,
                              CAccessRowCopy& copy, std::vector<CString>& skippedLines) {
    // Each index of the Access table on the same columns in the same order
    // and directions, as <table>_<name>; the primary key came with the table
    // (as <table>_PrimaryKey when the table took numbered columns). An index that Access made for a
    // relationship on the columns of another index is that index.
    for (size_t i = 0; i < plan.indexes.size(); ++i) {
        const CDaoIndexInfo& index = plan.indexes[i];
        std::vector<AccessKeyColumn> columns;
        const char* pszReason = nullptr;
        for (const CDaoIndexFieldInfo& field : index.m_fieldInfos) {
            const CString strColumn = FieldOf(plan, field.m_strName);
            if (strColumn.IsEmpty())
                pszReason = kSkippedColumn;
            columns.push_back({strColumn, field.m_bDescending != FALSE});
        }
        bool bSame = false;
        for (size_t k = 0; index.m_bForeign && k < plan.indexes.size() && !bSame; ++k) {
            const CDaoIndexInfo& other = plan.indexes[k];
            bSame = k != i && (!other.m_bForeign || k < i) && other.m_nFields == index.m_nFields;
            for (int f = 0; bSame && f < index.m_nFields; ++f)
                bSame = DaoNamesEqual(other.m_fieldInfos[static_cast<size_t>(f)].m_strName,
                                      index.m_fieldInfos[static_cast<size_t>(f)].m_strName) &&
                        other.m_fieldInfos[static_cast<size_t>(f)].m_bDescending ==
                            index.m_fieldInfos[static_cast<size_t>(f)].m_bDescending;
        }
        if (bSame)
            continue;
        if (table.nForm == 1 && static_cast<int>(i) == plan.nKeyIndex) {
            ++m_counts.nIndexes; // made with the table
            continue;
        }
        const CString strSkipped = "IndexSkipped=" + plan.strTable + "." + index.m_strName + ": ";
        if (table.nForm != 1)
            pszReason = kRenamedColumns;
        if (pszReason != nullptr) {
            skippedLines.push_back(strSkipped + pszReason);
            continue;
        }
        const CString strName = FreeSchemaName(
            copy.GetConnection(),
            table.strName + "_" + (index.m_bPrimary ? CString("PrimaryKey") : index.m_strName));
        bool bRefused = false;
        const CString strError = copy.Execute(
            CreateIndexSql(strName, table.strName, columns, index.m_bUnique != FALSE), bRefused);
        if (strError.IsEmpty())
            ++m_counts.nIndexes;
        else if (bRefused)
            skippedLines.push_back(strSkipped + strError);
        else
            FailAtTable(plan.strTable, strError);
    }
}

void CConversion::CheckForeignKeys() {
    // The rows stay as Access held them; a row whose parent is missing is
    // named.
    for (const CString& strTable : m_checkTables) {
        CString strError;
        for (const ForeignKeyViolation& v : ::CheckForeignKeys(m_strDbPath, strTable, strError)) {
            CString strLine;
            strLine.Format("ForeignKeyViolation=%s,%lld,%s", v.strTable.GetString(), v.nRowId,
                           v.strParent.GetString());
            m_log.Line(strLine);
        }
        if (!strError.IsEmpty())
            m_log.Line("ForeignKeyViolation=" + strTable + ": " + strError);
    }
}

void CConversion::FailAtTable(const CString& strTable, const CString& strError) {
    // The log says where it stopped and why, the message which table did
    // not finish.
    m_log.Line("Stopped=" + strTable);
    m_log.Line("Error=" + strError);
    AccessConvertFailure failure;
    failure.strMessage.Format(kTableFailed, strTable.GetString(), strError.GetString());
    throw failure;
}

} // namespace

AccessConvertEnd ConvertAccessTables(CDaoDatabase& db, const CString& strDbPath,
                                     CConversionLog& log, CAccessConvertProgress& progress,
                                     AccessConvertCounts& counts) {
    counts = AccessConvertCounts();
    CConversion conversion(db, strDbPath, log, progress, counts);
    return conversion.Run();
}

CString AccessConvertSummary(const AccessConvertCounts& counts) {
    CString strSummary;
    strSummary.Format("テーブル %d、行 %lld、インデックス %d を変換しました。", counts.nTables,
                      counts.nRows, counts.nIndexes);
    return strSummary;
}
