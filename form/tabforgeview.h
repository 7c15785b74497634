// The main form: the only view of the program, built from dialog 101. It owns
// every control and every per-window value, and every handler of the user's
// commands is a member of it. Handlers of table editing, row editing, text
// files and the Access conversion live in their own files beside this one.
#pragma once

#include "db/tablewindow.h"
#include "form/tablegridsource.h"
#include "platform/grid/CGridCtrl.h"
#include "platform/mfc/Mfc.h"
#include "platform/text/CString.h"
#include "platform/text/TextEncoding.h"
#include "res/resource.h"

#include <ctime>
#include <functional>
#include <memory>
#include <vector>

enum class DbFileMode;
class CConversionLog;
class CDaoDatabase;
class CTABFORGEDoc;

// Table and view names by tree item data; entry 0 (the root item) is empty.
extern std::vector<CString> g_strTableName;
// The form's parent frame, stored when the form window is created.
extern CWnd* g_pFrameWnd;

class CTABFORGEView : public CFormView {
protected:
    CTABFORGEView();
    DECLARE_DYNCREATE(CTABFORGEView)

public:
    enum { IDD = IDD_TABFORGE_FORM };

    int m_bGridEditable;
    int m_nGridFixedCols;
    int m_nGridFixedRows;
    int m_nGridCols;
    int m_nGridRows;
    CListCtrl m_FieldList;
    CTreeCtrl m_TableTree;
    int m_nTableCount;
    int m_nSelField;
    int m_nSelRow;
    CString m_strDbName;
    CString m_strTableName;
    CString m_strFieldName;
    CString m_strRowNo;
    CString m_strCurDir;
    CString m_strMdbName;
    CString m_strMdbPath;
    CString m_strFieldNo;
    CString m_strItem[9];
    CString m_strPassword;
    CGridCtrl m_Grid;

    // The table shown: the grid's rows come from it as they are drawn.
    CTableWindow m_table;
    // The row that the edits show and the row commands act on: its key and
    // values as read, and the texts the edits were filled with. An edit
    // whose text is still the one it was filled with stands for the value
    // it was filled from (a NULL, a BLOB, a REAL to the last bit); a text
    // typed into it is taken in the form of its column.
    bool m_bRowShown = false;
    long long m_nShownRow = -1;
    std::vector<CellValue> m_rowKey;
    std::vector<CellValue> m_rowValues;
    CString m_strItemShown[9];

    CTABFORGEDoc* GetDocument() const;

    // Framework overrides.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const CRect& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

public:
    // Notification handlers and refresh operations, in this order.
    virtual void OnSelchangedTableTree(NMHDR* pNMHDR, LRESULT* pResult);
    virtual void OnItemchangedFieldList(NMHDR* pNMHDR, LRESULT* pResult);
    virtual void RefreshTableTree();
    virtual void ChooseDbFile();
    virtual void ShowTableFields();
    virtual void ToggleGridEditable();
    virtual void FillGrid();
    virtual void OnGridDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    virtual void OnGridClick(NMHDR* pNMHDR, LRESULT* pResult);
    virtual void OnGridBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    virtual void OnGridEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    virtual void OnGridSelChanging(NMHDR* pNMHDR, LRESULT* pResult);
    virtual void OnGridSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    virtual void OnGridBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);

    // Button and command handlers.
    void OnDbChange();
    void OnDbNew();
    void OnFieldAdd();
    void OnFieldChange();
    void OnFieldDelete();
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRclickFieldList(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRowAdd();
    void OnRowChange();
    void OnRowDelete();
    void OnTableNew();
    void OnTableDelete();
    void OnFileOutput();
    void OnFileInput();
    void OnAccessConvert();
    void OnHelpHtml();

    // The menu "文字コード": how the current database is read and written
    // (ID_ENCODING_AUTO to ID_ENCODING_CP932), kept per file in the
    // profile; its conversion to UTF-8; the encoding of new files.
    void OnEncodingChoice(UINT nID);
    void OnUpdateEncodingChoice(CCmdUI* pCmdUI);
    void OnEncodingConvert();
    void OnUpdateEncodingConvert(CCmdUI* pCmdUI);
    void OnNewFilesCp932();
    void OnUpdateNewFilesCp932(CCmdUI* pCmdUI);

    // Makes a database file the current database as choosing it with
    // "変更" does, and shows it: the tree, the field list, the edits and
    // the grid. A file that SQLite cannot read as a database (or that is
    // not there) is refused with a message, and the current database
    // stays. FALSE when refused.
    BOOL OpenDatabaseFile(const CString& strPath);
    // Whether SQLite can read the file as a database; when it cannot, a
    // message box names the file and says why.
    static BOOL CanOpenDatabaseFile(const CString& strPath, DbFileMode mode);

    // The Access conversion behind OnAccessConvert. A DAO failure leaves it
    // as a CDaoException*, an SQLite failure or a start folder that takes
    // no file as an exception of its own that OnAccessConvert shows; either
    // way after everything it opened has been closed.
    void ConvertAccessDatabase();

    // The clock that the export and the conversion read; tests replace it.
    std::function<std::time_t()> m_fnNow;

private:
    // The parts of the Access conversion, in the order it runs them.
    std::tm ConversionStartTime() const;
    bool ChooseAccessFile();
    void RequireWritableStartFolder(const CConversionLog& log);
    void OpenAccessFile(CDaoDatabase& db);
    void PrepareNewDatabase(CConversionLog& log);
    void KeepDatedLog(CConversionLog& log, const std::tm& tmStart);
    // The caption with what the conversion wrote; the program's name alone
    // for an empty text.
    void ShowConversionSummary(const CString& strSummary);

protected:
    // Records the file as the current database: theSqlite's path, its name
    // without the folder for edit 1016 and the tree's root, and the
    // recent-file list.
    void SetCurrentDatabase(const CString& strPath);
    // Reads the current database as the profile says the user chose for
    // its file; nothing chosen: as its contents show.
    void ApplyEncodingChoice();
    // A file the program is about to make as the current database: read
    // and written in the encoding chosen for new files, which the profile
    // keeps for it.
    void MakeInNewFileEncoding();
    // A file the program is about to make as the current database in
    // UTF-8 whatever was chosen for new files (the Access conversion's):
    // nothing chosen for an earlier file of its name stays in the profile.
    void MakeInUtf8();
    // The encoding chosen for new files.
    static TextEncoding NewFileEncoding();
    // The Access conversion's new database, made in UTF-8, converted to
    // the encoding chosen for new files; a failure is said, and the file
    // then stays UTF-8.
    void KeepInNewFileEncoding();
    // Lets the grid, the tree and the field list grow with the window.
    void GrowWithWindow();
    // Reads every row of the table into the result table, fills the field
    // list with the table's fields (number, name, storage class) and the
    // edit boxes with its first field and first row, as selecting the table
    // in the tree and refreshing its fields both do. Gives the query's shape.
    // Opens the table window on it and shows it in the grid as well. False
    // when the table could not be read (it has no columns then).
    bool ShowFieldsOf(const CString& strTable);
    // ShowTableFields and FillGrid in one: how the commands that change
    // the current table's rows show it again. A table that another program
    // dropped meanwhile refreshes the tree instead, and the user is told.
    void ShowTable();

public:
    // Shows row nRow (from 0) of the table in the edits, as selecting it in
    // the grid does; the edits empty when there is no such row.
    void ShowRowInEdits(long long nRow);
    // The table's rows changed (a row command): the grid reads them again
    // at the same place; with pFind, the row of that key is scrolled into
    // view and shown in the edits once it is found.
    void ReloadRows(const std::vector<CellValue>* pFind = nullptr);

protected:
    // Sizes the grid to the rows the table window knows.
    void SizeGridToTable();
    // What the table's count found meanwhile (on the window's thread).
    void OnTableCounted();
    // Shows what the count found: the grid's size, the row looked for.
    void ApplyCount();

    std::unique_ptr<CTableGridSource> m_pGridSource;
    // Lives as long as the view: the count's messages find it gone after.
    std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
    bool m_bScrollToFound = false;

    DECLARE_MESSAGE_MAP()
};
