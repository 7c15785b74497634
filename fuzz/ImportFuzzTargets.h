// What the text import's fuzz target does with one input: the bytes become
// the text file that the import reads into a table of an integer, a real,
// a text and a blob column, record by record as the import command reads
// it. Gives 0; a fault shows as a crash, a sanitizer report or an abort.
// Built into the libFuzzer program text_import and into the test that
// replays its saved inputs.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the file's records as the import does (every field inside its
// record, the records' lines in order and inside the file), then imports
// the file: a finished import wrote as many rows as the table holds and no
// more than the file has row records; any other end leaves the table as
// it was.
int FuzzTextImport(const std::uint8_t* pData, std::size_t nSize);
