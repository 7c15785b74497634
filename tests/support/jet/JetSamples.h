// Ready-made tables for the tests, the benchmark and tf_makemdb.
#pragma once

#include "JetWriter.h"

#include <cstddef>

namespace tfjet {

// "Bench": 8 columns (ID Long, Name Text 50, Price Currency, Qty Integer,
// Ratio Double, Stamp Date, Flag Boolean, Note Text 100), the primary key
// on ID and an index on Name, and nRows rows whose values follow from the
// row number; every 10th Note is NULL.
Table BenchTable(std::size_t nRows);

// "Sample": one column of every type (Flag Boolean, Small Byte, Count
// Integer, ID Long, Price Currency, Ratio Single, Amount Double, Day Date,
// Raw Binary, Name Text, Picture OLE, Remark Memo, Key GUID, Exact Numeric
// 18,2) and a few rows: ordinary values, a row of NULLs, texts with
// apostrophes, commas, line breaks and Japanese, a memo longer than a page.
Table SampleTable();

} // namespace tfjet
