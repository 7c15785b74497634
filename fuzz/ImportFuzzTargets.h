// What the text import's fuzz target does with one input: the bytes become
// the text file that the import reads into a table of an integer, a real
// and a text column, line by line as the import command reads it. Gives 0;
// a fault shows as a crash, a sanitizer report or an abort. Built into the
// libFuzzer program text_import and into the test that replays its saved
// inputs.
#pragma once

#include <cstddef>
#include <cstdint>

// Splits the first line as the import does (every value inside the line),
// then imports the file: the table must hold no more rows than the file
// has lines.
int FuzzTextImport(const std::uint8_t* pData, std::size_t nSize);
