// The statements of the row commands: one INSERT, UPDATE or DELETE on a
// table, names as quoted identifiers and every value a parameter, and the
// choice of the columns that a change of a row writes. No window code here.
#pragma once

#include "platform/text/CString.h"

#include <vector>

// INSERT of one row into strTable with nValues parameters in column order.
// When the table has more columns than values (nColumns > nValues), a
// column list names the first nValues columns, pNames[0] to
// pNames[nValues - 1], and the others take their default.
CString BuildRowInsert(const CString& strTable, const CString* pNames, int nValues, int nColumns);

// UPDATE of the rows of strTable whose column strKey equals the last
// parameter, setting the named columns, in order, to the parameters before
// it. Empty when there is no column to set.
CString BuildRowUpdate(const CString& strTable, const std::vector<CString>& setNames,
                       const CString& strKey);

// DELETE of the rows of strTable whose column strKey equals the parameter.
CString BuildRowDelete(const CString& strTable, const CString& strKey);

// One column of a row that the user changes: the text that an edit box
// gives it, if any, and the text that was read for it from the table.
struct RowColumnText {
    bool bEdited = false;
    CString strNew;
    bool bRead = false;
    CString strRead;
};

// The columns (indexes into `row`, from 1 on; column 0 holds the row's No
// and is never set) that a change writes: the edited columns whose new text
// differs from the text read for them, byte for byte. An edited column
// whose read text is not known is written. Every other column keeps its
// value and storage class.
std::vector<int> ColumnsToWrite(const std::vector<RowColumnText>& row);
