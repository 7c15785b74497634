/*
 * Builds the SQL text of single-row INSERT, UPDATE and DELETE statements, with quoted identifiers
 * and a "?" for every value, and picks which columns of an edited row get written.
 */
#include "db/rowstatements.h"

#include "db/sqlvalue.h"

CString BuildRowInsert(const CString& strTable, const CString* pNames, int nValues, int nColumns) {
    CString strSql = "INSERT INTO " + QuoteIdent(strTable);
    // When nValues equals nColumns there is no column list, and the values follow the table's
    // column order. For example, 2 values for 3 columns give INSERT INTO "t" ("a", "b") VALUES (?,
    // ?).
    if (nValues < nColumns) {
        strSql += " (";
        for (int i = 0; i < nValues; ++i) {
            if (i > 0)
                strSql += ", ";
            strSql += QuoteIdent(pNames[i]);
        }
        strSql += ")";
    }
    strSql += " VALUES (";
    for (int i = 0; i < nValues; ++i)
        strSql += i == 0 ? "?" : ", ?";
    strSql += ")";
    return strSql;
}

CString BuildRowUpdate(const CString& strTable, const std::vector<CString>& setNames,
                       const CString& strKey) {
    if (setNames.empty())
        return CString();
    CString strSql = "UPDATE " + QuoteIdent(strTable) + " SET ";
    for (size_t i = 0; i < setNames.size(); ++i) {
        if (i > 0)
            strSql += ", ";
        strSql += QuoteIdent(setNames[i]) + " = ?";
    }
    // The key parameter comes last, so the caller binds it at index setNames.size() + 1.
    strSql += " WHERE " + QuoteIdent(strKey) + " = ?";
    return strSql;
}

CString BuildRowDelete(const CString& strTable, const CString& strKey) {
    return "DELETE FROM " + QuoteIdent(strTable) + " WHERE " + QuoteIdent(strKey) + " = ?";
}

std::vector<int> ColumnsToWrite(const std::vector<RowColumnText>& row) {
    std::vector<int> columns;
    for (size_t i = 1; i < row.size(); ++i) {
        const RowColumnText& col = row[i];
        // A column that was edited but never read is always written. One whose new text equals its
        // read text is skipped.
        if (col.bEdited && (!col.bRead || col.strNew != col.strRead))
            columns.push_back(static_cast<int>(i));
    }
    return columns;
}
