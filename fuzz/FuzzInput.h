// The one input of a fuzz target as a file, for the readers that take a
// path: a file of this process, written again for each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The path of this process's input file with the given ending (".mdb"),
// made once under $TMPDIR (else /dev/shm, else /tmp).
const std::string& FuzzInputPath(const char* pszSuffix);

// Writes the input to that file; false when it cannot.
bool WriteFuzzInput(const std::string& strPath, const std::uint8_t* pData, std::size_t nSize);
