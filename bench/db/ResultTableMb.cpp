// result_table_mb: resident-memory growth from constructing the SQLite access
// object with its result table of 70 x 35,000 empty texts.
#include "BenchCommon.h"
#include "db/sqliteaccess.h"

#include <cstdio>
#include <string>

namespace {
CSqliteAccess* volatile g_pKeep = nullptr; // keeps the object from being optimised away
}

int main() {
    long nBefore = bench::ResidentKb();
    CSqliteAccess* p = new CSqliteAccess;
    g_pKeep = p;
    long nAfter = bench::ResidentKb();
    if (nBefore < 0 || nAfter < 0) {
        std::fprintf(stderr, "result_table_mb: cannot read VmRSS\n");
        return 1;
    }
    double mb = static_cast<double>(nAfter - nBefore) / 1024.0;
    std::string detail = "vmrss_before_kb=" + std::to_string(nBefore) +
                         " vmrss_after_kb=" + std::to_string(nAfter) +
                         " object_bytes=" + std::to_string(sizeof(CSqliteAccess));
    bench::PrintRow("result_table_mb", mb, 2, detail);
    delete g_pKeep;
    return 0;
}
