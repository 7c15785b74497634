// The program's command line without a window: the Access conversion
// (tabforge --convert FILE [--output NEW.db] [--log FILE] [--force]
// [--password-stdin]) and its help. Nothing here starts the window system,
// so it runs where there is no display.
#pragma once

// The exit status when the command line asks for no window (--convert or
// --help): 0 on success, 1 on a failure the window would show as a
// message, 2 on bad usage; -1 when the window is to start.
int RunCommandLine(int argc, char** argv);
