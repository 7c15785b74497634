// access_convert_floor_ratio: the conversion of the benchmark's Access file
// (200,000 rows x 8 columns, a primary key and an index; no window: the
// conversion alone, log and all) against its floor in the same process:
// every row of the same file read with the project's own page reader (the
// DAO record set) and inserted through one prepared statement in one
// transaction into a table of the same columns, each value bound as the
// conversion binds it. CPU seconds, best of 5. Limit 1.5: what the
// conversion adds beyond reading and writing (the log, the design, the
// index and the keys) stays within half of that.
#include "AccessConvertBench.h"
#include "BenchCommon.h"
#include "db/conversionlog.h"
#include "db/sqliteconnection.h"
#include "form/accessconvert.h"
#include "form/accessvalue.h"
#include "form/varianttext.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoRecordset.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::size_t kRows = 200000;
const double kLimit = 1.5;
const int kRuns = 5;
const char kName[] = "access_convert_floor_ratio";

class CNoProgress : public CAccessConvertProgress {
public:
    bool Step(const CString&, long, long) override { return true; }
};

// The floor: read and insert, nothing else. The rows inserted.
long long ReadAndInsert(const std::string& strMdb, const std::string& strDb) {
    std::remove(strDb.c_str());
    CDaoDatabase db;
    db.Open(strMdb.c_str(), TRUE, FALSE, ";PWD=");
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [Bench]");
    const int nFields = rs.GetFieldCount();
    std::vector<int> types(static_cast<size_t>(nFields));
    std::string strColumns, strParams;
    for (int k = 0; k < nFields; ++k) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(k, info);
        types[static_cast<size_t>(k)] = info.m_nType;
        strColumns += std::string(k ? ", " : "") + "c" + std::to_string(k);
        strParams += k ? ", ?" : "?";
    }
    sqlite3* pDb = nullptr;
    sqlite3_open(strDb.c_str(), &pDb);
    sqlite3_exec(pDb, ("CREATE TABLE Bench (" + strColumns + "); BEGIN").c_str(), nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* pStmt = nullptr;
    sqlite3_prepare_v2(pDb, ("INSERT INTO Bench VALUES (" + strParams + ")").c_str(), -1, &pStmt,
                       nullptr);
    COleVariant var;
    std::string scratch;
    long long nRows = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++nRows) {
        for (int k = 0; k < nFields; ++k) {
            rs.GetFieldValue(k, var);
            const CString strText = var.vt == VT_BSTR ? var.GetBstrText() : CString();
            const AccessSqlValue v =
                MakeAccessSqlValue(var, types[static_cast<size_t>(k)], strText, scratch);
            switch (v.kind) {
            case AccessSqlValue::kNull:
                sqlite3_bind_null(pStmt, k + 1);
                break;
            case AccessSqlValue::kInteger:
                sqlite3_bind_int64(pStmt, k + 1, v.nInt);
                break;
            case AccessSqlValue::kReal:
                sqlite3_bind_double(pStmt, k + 1, v.dReal);
                break;
            case AccessSqlValue::kText:
                sqlite3_bind_text(pStmt, k + 1, v.pBytes, v.nLength, SQLITE_TRANSIENT);
                break;
            case AccessSqlValue::kBlob:
                sqlite3_bind_blob(pStmt, k + 1, v.pBytes, v.nLength, SQLITE_TRANSIENT);
                break;
            }
        }
        sqlite3_step(pStmt);
        sqlite3_reset(pStmt);
    }
    sqlite3_finalize(pStmt);
    sqlite3_exec(pDb, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(pDb);
    return nRows;
}

// The conversion itself, as both ways of converting run it.
void Convert(const std::string& strMdb, const std::string& strDir) {
    const std::string strDb = strDir + "/converted.db";
    std::remove(strDb.c_str());
    CDaoDatabase db;
    db.Open(strMdb.c_str(), TRUE, FALSE, ";PWD=");
    CConversionLog log((strDir + "/AccessOut.txt").c_str());
    CNoProgress progress;
    AccessConvertCounts counts;
    ConvertAccessTables(db, strDb.c_str(), log, progress, counts);
}

} // namespace

int main() {
    const std::string strDir = bench::MakeTempDir("tf_access_floor");
    const std::string strMdb = strDir + "/bench.mdb";
    bench::WriteBenchMdb(strMdb, kRows);
    long long nFloorRows = 0;
    const double dFloor =
        bench::BestOfCpu(kRuns, [&] { nFloorRows = ReadAndInsert(strMdb, strDir + "/floor.db"); });
    const double dConvert = bench::BestOfCpu(kRuns, [&] { Convert(strMdb, strDir); });
    const long long nRows = bench::CountRows(strDir + "/converted.db", "Bench");
    const long long nIndexes = bench::CountIndexes(strDir + "/converted.db");
    std::system(("rm -rf '" + strDir + "'").c_str());
    if (nRows != static_cast<long long>(kRows) || nFloorRows != nRows || nIndexes != 2) {
        std::fprintf(stderr, "%s: %lld rows and %lld indexes converted, %lld read and inserted\n",
                     kName, nRows, nIndexes, nFloorRows);
        return 1;
    }
    char szDetail[200];
    std::snprintf(szDetail, sizeof(szDetail),
                  "conversion %.3fs, read + one prepared insert %.3fs, %zu rows x 8", dConvert,
                  dFloor, kRows);
    bench::PrintRow(kName, dConvert / dFloor, kLimit, szDetail);
    return 0;
}
