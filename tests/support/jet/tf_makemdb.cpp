// tf_makemdb: writes a Jet 4 or Jet 3 database file for benchmarks, fuzzing
// and manual tests.
//
// Usage: tf_makemdb OUTPUT.mdb [--rows N] [--password PWD] [--no-sample]
//                              [--jet3] [--code-page CP] [--version V]
//                              [--encrypt KIND] [--spin-count N]
//                              [--encryption-info]
//
//   OUTPUT.mdb   the file to write (replaced if it exists)
//   --rows N     rows of the table "Bench" (default 200000; 0 makes it empty)
//   --password P the database password (UTF-8, at most 20 characters)
//   --no-sample  leave out the table "Sample" (one column of every type)
//   --jet3       a Jet 3 (Access 97) file, Japanese (code page 932 and the
//                Japanese sort order) unless --code-page says otherwise
//   --code-page CP  the file's code page (Jet 3: the bytes of its texts)
//   --version V  the format version of a Jet 4 or later file (2 to 6: Access
//                2007 to 2019)
//   --encrypt KIND  encrypt the file (version 2 or later) with the password
//                as Access does: rc4 (Access 2007: RC4 CryptoAPI, 40 bits),
//                rc4-128 (RC4 CryptoAPI with the Enhanced provider, 128
//                bits), agile2010 (AES-128, SHA-1) or agile (Access 2013 to
//                2019: AES-256, SHA-512)
//   --spin-count N  the agile password's spin count (default 100000)
//   --encryption-info  write only the encryption description of the header
//                page (the bytes after its length at 0x299), for fuzzing
//
// The tables, in catalogue order: MSysObjects (system), MSysACEs (system,
// empty), Sample (unless --no-sample), Bench. See JetSamples.h for their
// columns and values. Exit status 0 on success, 2 on a usage error, 1 when
// the file cannot be written.
#include "JetEncrypt.h"
#include "JetSamples.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string path;
    std::size_t nRows = 200000;
    bool bSample = true;
    bool bJet3 = false;
    int nCodePage = 0;
    std::string strEncrypt;
    long nSpinCount = -1;
    bool bInfoOnly = false;
    tfjet::Database db;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rows" && i + 1 < argc) {
            nRows = static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
        } else if (arg == "--password" && i + 1 < argc) {
            db.password = argv[++i];
        } else if (arg == "--no-sample") {
            bSample = false;
        } else if (arg == "--jet3") {
            bJet3 = true;
        } else if (arg == "--code-page" && i + 1 < argc) {
            nCodePage = std::atoi(argv[++i]);
        } else if (arg == "--version" && i + 1 < argc) {
            db.version = std::atoi(argv[++i]);
        } else if (arg == "--encrypt" && i + 1 < argc) {
            strEncrypt = argv[++i];
        } else if (arg == "--spin-count" && i + 1 < argc) {
            nSpinCount = std::atol(argv[++i]);
        } else if (arg == "--encryption-info") {
            bInfoOnly = true;
        } else if (path.empty() && !arg.empty() && arg[0] != '-') {
            path = arg;
        } else {
            path.clear();
            break;
        }
    }
    if (!strEncrypt.empty() && strEncrypt != "rc4" && strEncrypt != "rc4-128" &&
        strEncrypt != "agile" && strEncrypt != "agile2010")
        path.clear();
    if (path.empty()) {
        std::fprintf(stderr,
                     "usage: tf_makemdb OUTPUT.mdb [--rows N] [--password PWD] [--no-sample]\n"
                     "                             [--jet3] [--code-page CP] [--version V]\n"
                     "                             [--encrypt rc4|rc4-128|agile2010|agile]\n"
                     "                             [--spin-count N] [--encryption-info]\n");
        return 2;
    }
    tfjet::Table aces;
    aces.name = "MSysACEs";
    aces.system = true;
    aces.columns = {{"ACM", tfjet::kLong},
                    {"FInheritable", tfjet::kBool},
                    {"ObjectId", tfjet::kLong},
                    {"SID", tfjet::kBinary, 255}};
    db.tables.push_back(aces);
    if (bSample)
        db.tables.push_back(tfjet::SampleTable());
    db.tables.push_back(tfjet::BenchTable(nRows));
    if (bJet3 && nCodePage == 0) {
        nCodePage = 932;
        db.sortOrder = 0x411;
    }
    if (nCodePage != 0)
        db.codePage = nCodePage;
    try {
        if (bJet3) {
            tfjet::WriteJet3(db, path);
        } else if (!strEncrypt.empty()) {
            // The password opens the encryption; the header keeps none.
            const std::string strPassword = db.password;
            db.password.clear();
            tfjet::Encryption enc = strEncrypt == "rc4"       ? tfjet::Access2007Rc4(strPassword)
                                    : strEncrypt == "rc4-128" ? tfjet::EnhancedRc4(strPassword)
                                    : strEncrypt == "agile2010"
                                        ? tfjet::Access2010Agile(strPassword)
                                        : tfjet::Access2013Agile(strPassword);
            if (nSpinCount >= 0)
                enc.spinCount = static_cast<unsigned>(nSpinCount);
            std::vector<unsigned char> bytes = tfjet::EncryptAccdb(tfjet::BuildJet4(db), enc);
            if (bInfoOnly) {
                const std::size_t at = tfjet::kEncryptionInfoOffset;
                const std::size_t n = bytes[at] | bytes[at + 1] << 8;
                bytes = std::vector<unsigned char>(bytes.begin() + static_cast<long>(at + 2),
                                                   bytes.begin() + static_cast<long>(at + 2 + n));
            }
            tfjet::WriteBytes(bytes, path);
        } else {
            tfjet::WriteJet4(db, path);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tf_makemdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
