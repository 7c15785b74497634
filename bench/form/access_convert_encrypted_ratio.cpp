// access_convert_encrypted_ratio: converting the benchmark's Access file
// of 200,000 rows x 8 columns through the form when it is encrypted with
// agile encryption as Access 2013 to 2019 write it (AES-256, SHA-512, 100000
// spins of the password's hash), against converting the same file
// unencrypted, in the same run. Both are Access 2016 files; the password is
// typed into "Pass" for both. CPU seconds of the whole command of button
// 1030, best of 5, the key's derivation included. Limit 1.5.
#include "AccessConvertBench.h"
#include "BenchCommon.h"
#include "app/startenvironment.h"
#include "res/resource.h"
#include "tests/support/jet/JetEncrypt.h"

#include <sys/stat.h>

namespace {

const std::size_t kRows = 200000;
const double kLimit = 1.5;
const int kRuns = bench::Rounds(5);
const char kName[] = "access_convert_encrypted_ratio";
const char kPassword[] = "Bench-Pass-2019";

} // namespace

int main(int argc, char** argv) {
    SetStartEnvironment();
    const std::string strDir = bench::MakeTempDir("tf_access_crypt_bench");
    const std::string strPlain = strDir + "/plain.accdb";
    const std::string strLocked = strDir + "/locked.accdb";
    const std::string strStart = strDir + "/start";
    mkdir(strStart.c_str(), 0700);
    tfjet::Database db;
    db.version = 5;
    db.tables.push_back(tfjet::BenchTable(kRows));
    const std::vector<unsigned char> plain = tfjet::BuildJet4(db);
    tfjet::WriteBytes(plain, strPlain);
    tfjet::WriteBytes(tfjet::EncryptAccdb(plain, tfjet::Access2013Agile(kPassword)), strLocked);

    double dPlain = 0, dLocked = 0;
    long long nPlainRows = 0, nLockedRows = 0;
    {
        bench::ProgramRun run(strStart, argc, argv);
        // The form empties its password box once a file is open, so the
        // password is typed before every conversion, as a user types it.
        CWnd* pPassword = run.View()->GetDlgItem(IDC_PASSWORD);
        dPlain = bench::BestOfCpu(kRuns, [&] {
            pPassword->SetWindowText(kPassword);
            run.Convert(strPlain);
        });
        nPlainRows = bench::CountRows(strStart + "/plain.db", "Bench");
        dLocked = bench::BestOfCpu(kRuns, [&] {
            pPassword->SetWindowText(kPassword);
            run.Convert(strLocked);
        });
        nLockedRows = bench::CountRows(strStart + "/locked.db", "Bench");
    }
    std::system(("rm -rf '" + strDir + "'").c_str());
    if (nPlainRows != static_cast<long long>(kRows) || nLockedRows != nPlainRows) {
        std::fprintf(stderr, "%s: %lld rows converted encrypted, %lld plain\n", kName, nLockedRows,
                     nPlainRows);
        return 1;
    }
    char szDetail[200];
    std::snprintf(szDetail, sizeof(szDetail),
                  "agile (AES-256, SHA-512) %.3fs, unencrypted %.3fs, %zu rows x 8", dLocked,
                  dPlain, kRows);
    bench::PrintRow(kName, dLocked / dPlain, kLimit, szDetail);
    return 0;
}
