// What the help book's fuzz target does with one input: the bytes become a
// .chm file that ChmBook unpacks as the help viewer would. Gives 0; a fault
// shows as a crash, a sanitizer report or an abort. Built into the
// libFuzzer program chm_book and into the test that replays its saved
// inputs.
#pragma once

#include <cstddef>
#include <cstdint>

// Unpacks the book and reads what it names; the unpacked folder must be
// gone with the book.
int FuzzChmBook(const std::uint8_t* pData, std::size_t nSize);
