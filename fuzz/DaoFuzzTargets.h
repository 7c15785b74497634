// What the fuzz targets do with one input: the bytes become an Access file
// that the DAO classes open and read as the conversion would. Both give 0;
// a fault shows as a crash or a sanitizer report. Built into the libFuzzer
// programs (fuzz/) and into the unit test that replays the saved corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// The password that the saved encrypted inputs have ("secret"); the
// targets try it after no password.
extern const char kDaoFuzzPassword[];

// Opens the file (without and with the password) and lists its tables.
int FuzzDaoOpen(const std::uint8_t* pData, std::size_t nSize);

// Opens the file (without and with the password) and reads every value of
// every table, with its text.
int FuzzDaoRead(const std::uint8_t* pData, std::size_t nSize);

// How far the last run of FuzzDaoOpen or FuzzDaoRead came: whether the file
// opened, the tables listed and the values read. The replay checks by it
// that the inputs made to open do open and are read.
struct DaoFuzzReach {
    bool bOpened = false;
    int nTables = 0;
    long nValues = 0;
};
const DaoFuzzReach& LastDaoFuzzReach();

// The bytes are the encryption description of an encrypted Access 2007 or
// later header page (what follows its length at 0x299), and, on their own,
// an agile XML descriptor: both are read, and a description that reads is
// tried with a password and used on a page.
int FuzzOfficeEncryption(const std::uint8_t* pData, std::size_t nSize);
