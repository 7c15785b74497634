// The version data of the program.
#include "res/ResVersion.h"

// Gives a reference to one static object, built on the first call and shared by every later
// caller.
const VersionTemplate& ResVersion() {
    static const VersionTemplate kVersion = {
        {1, 0, 0, 1},
        {1, 0, 0, 1},
        "",
        "TABFORGE アプリケーション",
        "1, 0, 0, 1",
        "TABFORGE",
        "",
        "TABFORGE.EXE",
        "TABFORGE アプリケーション",
        "1, 0, 0, 1",
    };
    return kVersion;
}
