/*
 * Builds the two ready-made tables that the tests and benchmarks hand to the writer. Bench holds
 * no stored rows: its generator computes each row's values from the row index when the writer asks
 * for it. Sample lists four rows outright to hit the edges of each column type. Both only fill in
 * a Table and touch no file.
 */
#include "JetSamples.h"

#include <string>

namespace tfjet {

Table BenchTable(std::size_t nRows) {
    Table t;
    t.name = "Bench";
    t.columns = {{"ID", kLong},      {"Name", kText, 50}, {"Price", kMoney}, {"Qty", kInt},
                 {"Ratio", kDouble}, {"Stamp", kDate},    {"Flag", kBool},   {"Note", kText, 100}};
    t.indexes = {{"PrimaryKey", {"ID"}, true, false}, {"Name", {"Name"}, false, false}};
    t.generatedRows = nRows;
    // The writer sizes v to the column count and resets every entry to NULL before each call, so a
    // slot left alone stays NULL. For i = 8 this gives ID 9, Name "Item 8", Price 1000, Qty
    // -14992, Flag 0 and Note "note, 248".
    t.generate = [](std::size_t i, std::vector<Value>& v) {
        const long long n = static_cast<long long>(i);
        v[0] = Value::Int(n + 1);
        v[1] = Value::Text("Item " + std::to_string(n));
        v[2] = Value::Int(n * 125 % 100000000);
        v[3] = Value::Int(n % 30000 - 15000);
        v[4] = Value::Real(static_cast<double>(n) / 7.0);
        // The date serial repeats every 20000 rows, and each value carries a quarter-day time
        // part, e.g. row 8 gives 36534.25.
        v[5] = Value::Real(36526.0 + static_cast<double>(n % 20000) + 0.25);
        v[6] = Value::Int(n % 3 == 0 ? 1 : 0);
        // Indexes 9, 19, 29 and so on skip this line and keep Note NULL, so one row in ten has no
        // Note.
        if (n % 10 != 9)
            v[7] = Value::Text("note, " + std::to_string(n * 31));
    };
    return t;
}

Table SampleTable() {
    Table t;
    t.name = "Sample";
    t.columns = {
        {"Flag", kBool},      {"Small", kByte},
        {"Count", kInt},      {"ID", kLong},
        {"Price", kMoney},    {"Ratio", kFloat},
        {"Amount", kDouble},  {"Day", kDate},
        {"Raw", kBinary, 16}, {"Name", kText, 100},
        {"Picture", kOle},    {"Remark", kMemo},
        {"Key", kGuid},       {"Exact", kNumeric, 0, 18, 2},
    };
    // The GUID is given as 16 raw bytes because the writer throws unless a GUID value is exactly
    // 16 bytes long.
    const std::string guid("\x01\x23\x45\x67\x89\xAB\xCD\xEF\x10\x32\x54\x76\x98\xBA\xDC\xFE", 16);
    std::string longMemo;
    // Appends numbered lines with non-ASCII text until the memo holds at least 9000 bytes of
    // UTF-8. As UCS-2 that is well past the writer's 2000-byte single-row limit, so it is stored
    // as a chain of LVAL rows.
    for (int i = 0; longMemo.size() < 9000; ++i)
        longMemo += "line " + std::to_string(i) + ", \xE6\x97\xA5\xE6\x9C\xAC\r\n";
    // Ordinary values. Picture holds 5000 bytes and so goes to an LVAL chain. Exact is passed as
    // the unscaled integer that the writer stores unchanged.
    t.rows.push_back({Value::Int(1), Value::Int(200), Value::Int(-5), Value::Int(7),
                      Value::Int(123456), Value::Real(0.25), Value::Real(1.5), Value::Real(38791.0),
                      Value::Bytes(std::string("\x00\x01\xFF", 3)), Value::Text("O'Brien, Tom"),
                      Value::Bytes(std::string(5000, '\x5A')), Value::Text("short memo"),
                      Value::Bytes(guid), Value::Int(12345)});
    // Default-constructed Values, one per column, make a row in which every column is NULL.
    t.rows.push_back(std::vector<Value>(t.columns.size()));
    // Edge values: the Integer maximum, the Long minimum, an empty Binary, a Name with CRLF and
    // non-ASCII text, a 4-byte OLE value short enough to stay inside the row, and the long memo.
    t.rows.push_back(
        {Value::Int(0), Value::Int(0), Value::Int(32767), Value::Int(-2147483647 - 1),
         Value::Int(-5000), Value::Real(-1.0e10), Value::Real(-2.5e-300), Value::Real(-36522.0),
         Value::Bytes(""), Value::Text("line1\r\nline2 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"),
         Value::Bytes("tiny"), Value::Text(longMemo), Value::Bytes(guid), Value::Int(-5)});
    // The Long maximum, Currency at the 64-bit maximum, a NULL Raw and Key, an empty Name, a
    // 300-byte OLE value stored as one LVAL row, and a memo of 1500 characters.
    t.rows.push_back({Value::Int(1), Value::Int(10), Value::Int(0), Value::Int(2147483647),
                      Value::Int(9223372036854775807LL), Value::Real(3.0), Value::Real(0.0),
                      Value::Real(2958465.5), Value::Null(), Value::Text(""),
                      Value::Bytes(std::string(300, '\x01')), Value::Text(std::string(1500, 'm')),
                      Value::Null(), Value::Int(0)});
    return t;
}

} // namespace tfjet
