// What the database texts' fuzz target does with one input: the bytes are a
// text of a database, read and written again through the encoding boundary
// in each of the two encodings a database may have (UTF-8 and CP932).
// Gives 0; a fault shows as a crash, a sanitizer report or an abort. Built
// into the libFuzzer program db_text and into the test that replays its
// saved inputs.
#pragma once

#include <cstddef>
#include <cstdint>

// In each encoding: the bytes as the text the program shows are well-formed
// UTF-8, and that text written back gives the same bytes, both for the
// conversion alone and for a value of a database file shown in the result
// table and written back through a bound parameter.
int FuzzDatabaseText(const std::uint8_t* pData, std::size_t nSize);
