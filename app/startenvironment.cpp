#include "app/startenvironment.h"

#include <clocale>
#include <cstdlib>
#include <libintl.h>

void SetStartEnvironment() {
    setenv("GTK_OVERLAY_SCROLLING", "0", 1);
    // GTK's own texts in Japanese: LANGUAGE chooses the catalogue, which the
    // C library reads only while the messages locale is not the plain C one
    // (the other categories stay as they are). The C library's own
    // messages stay English, as the program has always passed them on.
    setenv("LANGUAGE", "ja", 1);
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    bindtextdomain("libc", "/nonexistent");
}
