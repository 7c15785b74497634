// What GTK and the C library read from the environment and the locale when
// the toolkit starts: the program's windows look and speak as its Japanese
// windows do. Classic scrollbars beside the contents instead of overlay
// ones that show only under the pointer, and Japanese for the texts of wx
// (its standard dialogs, the help viewer) and of GTK (the print and file
// dialogs), from the system's message catalogues.
//
// Call at the very start of main, before anything else runs and before any
// thread starts (the toolkit's own threads read the environment too: Pango
// loads the font configuration on one): the environment and the locale are
// not changed after that. The program's main and every other main that
// starts the windows (tests, benchmarks) call it.
#pragma once

void SetStartEnvironment();
