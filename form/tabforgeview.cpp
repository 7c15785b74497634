/*
 * The program's main form view. It keeps the current database file and table, lists the file's
 * tables and views in the tree, lists the open table's columns in the field list, and shows its
 * rows in the grid through a grid source over m_table. Picking a file goes through
 * CanOpenDatabaseFile and then SetCurrentDatabase, which applies the encoding stored for that
 * file. RefreshTableTree then selects the first table, and ShowFieldsOf opens it, fills the field
 * list and the edits, and sizes the grid. The row count runs on another thread and reaches
 * OnTableCounted through wx CallAfter. ShowRowInEdits fills the edits and records the texts it put
 * there in m_strItemShown, which the row commands compare against.
 */
#include "form/tabforgeview.h"

#include "app/tabforgedoc.h"
#include "db/sqliteaccess.h"
#include "db/sqliteconnection.h"
#include "db/sqlvalue.h"
#include "form/commandfailure.h"
#include "platform/htmlhelp/HtmlHelp.h"
#include "res/resource.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>
#include <wx/app.h>
#include <wx/utils.h>

// Slot 0 is an empty name that the tree's root item maps to; the tables and then the views follow
// from index 1. Each tree item's data is its index here.
std::vector<CString> g_strTableName(1);
// Set in Create to the view's parent window, and used in OnInitialUpdate to title and show it.
CWnd* g_pFrameWnd = nullptr;

namespace {
// The path is built from the string's bytes and its full length, so the name's bytes reach the
// file system unchanged.
std::filesystem::path ToFsPath(const CString& s) {
    return std::filesystem::path(std::string(s.GetString(), static_cast<size_t>(s.GetLength())));
}

// Takes the path and the reason that CheckDatabaseFile gave.
const char kNotADatabase[] = "'%s' をデータベースとして開けません。\n%s";

// The texts an edit box shows for a value: the value's own text, NULL as
// the empty text (the edit then stands for the NULL until text is typed).
CString EditText(const CellValue& v) {
    return v.kind == CellValue::Null ? CString() : CellDisplayText(v);
}

// A wait for another program's lock that has lasted a while: the busy
// cursor shows from now until the program is back in its event loop, when
// the command that waited has ended.
void ShowBusyCursorUntilIdle() {
    // The flag keeps at most one pending begin/end pair of the busy cursor, however many long
    // waits happen before the event loop runs again.
    static bool s_bShown = false;
    if (s_bShown || !wxTheApp)
        return;
    s_bShown = true;
    wxBeginBusyCursor();
    // The queued call runs only once control is back in the event loop. Clearing the flag there
    // lets a later wait show the cursor again.
    wxTheApp->CallAfter([] {
        wxEndBusyCursor();
        s_bShown = false;
    });
}
} // namespace

IMPLEMENT_DYNCREATE(CTABFORGEView, CFormView)

BEGIN_MESSAGE_MAP(CTABFORGEView, CFormView)
ON_BN_CLICKED(IDC_DB_CHANGE, &CTABFORGEView::OnDbChange)
ON_BN_CLICKED(IDC_DB_NEW, &CTABFORGEView::OnDbNew)
ON_BN_CLICKED(IDC_FIELD_ADD, &CTABFORGEView::OnFieldAdd)
ON_BN_CLICKED(IDC_FIELD_CHANGE, &CTABFORGEView::OnFieldChange)
ON_BN_CLICKED(IDC_FIELD_DELETE, &CTABFORGEView::OnFieldDelete)
ON_WM_RBUTTONDOWN()
ON_NOTIFY(NM_RCLICK, IDC_FIELD_LIST, &CTABFORGEView::OnRclickFieldList)
ON_BN_CLICKED(IDC_ROW_ADD, &CTABFORGEView::OnRowAdd)
ON_BN_CLICKED(IDC_ROW_CHANGE, &CTABFORGEView::OnRowChange)
ON_BN_CLICKED(IDC_ROW_DELETE, &CTABFORGEView::OnRowDelete)
ON_BN_CLICKED(IDC_TABLE_NEW, &CTABFORGEView::OnTableNew)
ON_BN_CLICKED(IDC_TABLE_DELETE, &CTABFORGEView::OnTableDelete)
ON_BN_CLICKED(IDC_FILE_OUTPUT, &CTABFORGEView::OnFileOutput)
ON_BN_CLICKED(IDC_ACCESS_CONVERT, &CTABFORGEView::OnAccessConvert)
ON_BN_CLICKED(IDC_FILE_INPUT, &CTABFORGEView::OnFileInput)
ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
ON_NOTIFY(TVN_SELCHANGED, IDC_TABLE_TREE, &CTABFORGEView::OnSelchangedTableTree)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_FIELD_LIST, &CTABFORGEView::OnItemchangedFieldList)
ON_NOTIFY(NM_DBLCLK, IDC_GRID, &CTABFORGEView::OnGridDblClk)
ON_NOTIFY(NM_CLICK, IDC_GRID, &CTABFORGEView::OnGridClick)
ON_NOTIFY(GVN_BEGINLABELEDIT, IDC_GRID, &CTABFORGEView::OnGridBeginLabelEdit)
ON_NOTIFY(GVN_ENDLABELEDIT, IDC_GRID, &CTABFORGEView::OnGridEndLabelEdit)
ON_NOTIFY(GVN_SELCHANGING, IDC_GRID, &CTABFORGEView::OnGridSelChanging)
ON_NOTIFY(GVN_SELCHANGED, IDC_GRID, &CTABFORGEView::OnGridSelChanged)
ON_NOTIFY(GVN_BEGINDRAG, IDC_GRID, &CTABFORGEView::OnGridBeginDrag)
ON_COMMAND(ID_HELP_HTML, &CTABFORGEView::OnHelpHtml)
// F1 and Shift+F1 open the same help book as the menu.
ON_COMMAND(ID_HELP, &CTABFORGEView::OnHelpHtml)
ON_COMMAND(ID_CONTEXT_HELP, &CTABFORGEView::OnHelpHtml)
ON_COMMAND_RANGE(ID_ENCODING_AUTO, ID_ENCODING_CP932, &CTABFORGEView::OnEncodingChoice)
ON_UPDATE_COMMAND_UI(ID_ENCODING_AUTO, &CTABFORGEView::OnUpdateEncodingChoice)
ON_UPDATE_COMMAND_UI(ID_ENCODING_UTF8, &CTABFORGEView::OnUpdateEncodingChoice)
ON_UPDATE_COMMAND_UI(ID_ENCODING_CP932, &CTABFORGEView::OnUpdateEncodingChoice)
ON_COMMAND(ID_ENCODING_CONVERT, &CTABFORGEView::OnEncodingConvert)
ON_UPDATE_COMMAND_UI(ID_ENCODING_CONVERT, &CTABFORGEView::OnUpdateEncodingConvert)
ON_COMMAND(ID_ENCODING_NEW_FILES_CP932, &CTABFORGEView::OnNewFilesCp932)
ON_UPDATE_COMMAND_UI(ID_ENCODING_NEW_FILES_CP932, &CTABFORGEView::OnUpdateNewFilesCp932)
END_MESSAGE_MAP()

CTABFORGEView::CTABFORGEView()
    : CFormView(CTABFORGEView::IDD), m_bGridEditable(0), m_nGridFixedCols(0), m_nGridFixedRows(0),
      m_nGridCols(0), m_nGridRows(0), m_nTableCount(0), m_nSelField(0), m_nSelRow(0),
      m_Grid(0, 0, 0, 0), m_pGridSource(std::make_unique<CTableGridSource>(m_table)) {
    // The count runs on a thread of its own; what it finds is taken over
    // on the window's thread, unless the view has gone meanwhile.
    std::weak_ptr<int> alive = m_pAlive;
    // Runs on the count's thread. Without a wx application the result is dropped, so nothing is
    // queued during shutdown.
    m_table.SetCountHandler([this, alive] {
        if (!wxTheApp)
            return;
        // Queued onto the window's thread. The weak pointer expires once the view is destroyed,
        // and then OnTableCounted is skipped.
        wxTheApp->CallAfter([this, alive] {
            if (alive.lock())
                OnTableCounted();
        });
    });
}

// Returns null, not a wrongly typed pointer, when the view's document is of another class.
// OnInitialUpdate checks for that null.
CTABFORGEDoc* CTABFORGEView::GetDocument() const {
    CDocument* pDoc = CView::GetDocument();
    return pDoc && pDoc->IsKindOf(RUNTIME_CLASS(CTABFORGEDoc)) ? static_cast<CTABFORGEDoc*>(pDoc)
                                                               : nullptr;
}

// The parent is recorded before the window is made, so OnInitialUpdate can use it later. The
// layout is set up after creation because it refers to controls that must already exist.
BOOL CTABFORGEView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                           const CRect& rect, CWnd* pParentWnd, UINT nID,
                           CCreateContext* pContext) {
    g_pFrameWnd = pParentWnd;
    if (!CFormView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
        return FALSE;
    GrowWithWindow();
    return TRUE;
}

void CTABFORGEView::GrowWithWindow() {
    // In a window larger than the form, the grid takes the extra width and
    // height; the tree and the field list share the extra height, so the
    // table's controls below the tree move down by the tree's share.
    using Layout = CMFCDynamicLayout;
    // GetDynamicLayout has a layout to return only after EnableDynamicLayout.
    EnableDynamicLayout();
    Layout* pLayout = GetDynamicLayout();
    pLayout->AddItem(IDC_GRID, Layout::MoveNone(), Layout::SizeHorizontalAndVertical(100, 100));
    pLayout->AddItem(IDC_TABLE_TREE, Layout::MoveNone(), Layout::SizeVertical(50));
    // The list moves down by the same 50% that the tree grows, so it starts where the tree ends
    // and takes the other half of the extra height.
    pLayout->AddItem(IDC_FIELD_LIST, Layout::MoveVertical(50), Layout::SizeVertical(50));
    // These controls only move down with the list and keep their size.
    for (UINT nID : {IDC_TABLE_NAME, IDC_TABLE_NEW, IDC_TABLE_DELETE, IDC_FIELD_ADD,
                     IDC_FIELD_CHANGE, IDC_FIELD_DELETE, IDC_FIELD_NO, IDC_ITEM0, IDC_ITEM1})
        pLayout->AddItem(nID, Layout::MoveVertical(50), Layout::SizeNone());
}

BOOL CTABFORGEView::PreCreateWindow(CREATESTRUCT& cs) {
    return CFormView::PreCreateWindow(cs);
}

// The nine edits IDC_ITEM0 to IDC_ITEM0 + 8 map to m_strItem[0..8], so their IDs must be
// consecutive. Edit 0 holds the field name, 1 its type, 2 the selected field's value, 3 column 0,
// and 4 to 8 columns 1 to 5.
void CTABFORGEView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FIELD_LIST, m_FieldList);
    DDX_Control(pDX, IDC_TABLE_TREE, m_TableTree);
    DDX_Text(pDX, IDC_DB_NAME, m_strDbName);
    DDX_Text(pDX, IDC_TABLE_NAME, m_strTableName);
    DDX_Text(pDX, IDC_FIELD_NAME, m_strFieldName);
    DDX_Text(pDX, IDC_ROW_NO, m_strRowNo);
    DDX_Text(pDX, IDC_FIELD_NO, m_strFieldNo);
    for (int i = 0; i < 9; ++i)
        DDX_Text(pDX, IDC_ITEM0 + i, m_strItem[i]);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    DDX_Control(pDX, IDC_GRID, m_Grid);
}

void CTABFORGEView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    GetParentFrame()->RecalcLayout();
    ResizeParentToFit(TRUE);

    // The start directory is taken whole, however long it is, as the
    // system's bytes of its name.
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    // If the start directory cannot be read, "." is used, so sample.db and the help file are then
    // found relative to the working directory.
    m_strCurDir = ec ? CString(".") : CString(cwd.c_str());

    g_pFrameWnd->SetWindowText("TableForge");
    g_pFrameWnd->ShowWindow(SW_SHOWNORMAL);

    // Long waits for another program's lock switch on the busy cursor until the command ends.
    SetLongLockWaitHandler(ShowBusyCursorUntilIdle);
    // A database file named on the command line is the document's file: it
    // is shown instead of sample.db, which is then not made.
    const CTABFORGEDoc* pDoc = GetDocument();
    if (pDoc && !pDoc->GetPathName().IsEmpty()) {
        SetCurrentDatabase(pDoc->GetPathName());
    } else {
        // Here the edit shows the full path, whereas SetCurrentDatabase shows only the name after
        // the last '/'.
        theSqlite.m_strDbPath = m_strCurDir + "/sample.db";
        m_strDbName = theSqlite.m_strDbPath;
        // An error while testing counts as no file. An existing sample.db keeps the choice stored
        // for it, while a missing one is given the encoding set for new files.
        if (std::filesystem::exists(ToFsPath(theSqlite.m_strDbPath), ec))
            ApplyEncodingChoice();
        else
            MakeInNewFileEncoding();
    }

    RefreshTableTree();

    m_Grid.EnableDragAndDrop(TRUE);
    m_Grid.GetDefaultCell(FALSE, FALSE)->SetBackClr(kGridDataBackground);

    // The constructor starts m_bGridEditable at 0, so this first toggle makes the grid editable.
    ToggleGridEditable();
    FillGrid();
    UpdateData(FALSE);
}

BOOL CTABFORGEView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CTABFORGEView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CTABFORGEView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CTABFORGEView::OnPrint(CDC*, CPrintInfo*) {}

void CTABFORGEView::ChooseDbFile() {
    CFileDialog dlg(TRUE, "db", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "データベースファイル(*.db)|*.db|全て(*.*)|*.*||");
    // A file that SQLite cannot read as a database is refused with a
    // message: the database stays, as after Cancel. A new name is made a
    // new, empty database.
    if (dlg.DoModal() == IDOK) {
        std::error_code ec;
        // Checked before CanOpenDatabaseFile, because kCreateIfMissing may create the file and
        // exists would then report true.
        const bool bNewFile = !std::filesystem::exists(ToFsPath(dlg.GetPathName()), ec);
        if (CanOpenDatabaseFile(dlg.GetPathName(), DbFileMode::kCreateIfMissing)) {
            SetCurrentDatabase(dlg.GetPathName());
            // SetCurrentDatabase has just applied any choice stored for this path; a new file
            // replaces it with the new-files encoding.
            if (bNewFile)
                MakeInNewFileEncoding();
        }
    }
    // The database name edit is refreshed on Cancel too.
    UpdateData(FALSE);
}

// Example: "/data/a.db" shows as "a.db". A path with no '/' makes ReverseFind return -1, so Mid(0)
// keeps the whole path. The tree and grid are not refreshed here; callers do that.
void CTABFORGEView::SetCurrentDatabase(const CString& strPath) {
    theSqlite.m_strDbPath = strPath;
    m_strDbName = strPath.Mid(strPath.ReverseFind('/') + 1);
    if (CWinApp* pApp = AfxGetApp())
        pApp->AddToRecentFileList(strPath);
    ApplyEncodingChoice();
}

// An empty error text means the file can be opened. Otherwise the user sees the path and the
// reason, and FALSE is returned.
BOOL CTABFORGEView::CanOpenDatabaseFile(const CString& strPath, DbFileMode mode) {
    const CString strError = CheckDatabaseFile(strPath, mode);
    if (strError.IsEmpty())
        return TRUE;
    CString strMessage;
    strMessage.Format(kNotADatabase, strPath.GetString(), strError.GetString());
    AfxMessageBox(strMessage, MB_ICONSTOP);
    return FALSE;
}

// Unlike ChooseDbFile, this accepts only an existing database and refreshes the tree and grid
// itself.
BOOL CTABFORGEView::OpenDatabaseFile(const CString& strPath) {
    if (!CanOpenDatabaseFile(strPath, DbFileMode::kExisting))
        return FALSE;
    SetCurrentDatabase(strPath);
    RefreshTableTree();
    FillGrid();
    return TRUE;
}

// The grid shows the first table of the database too, rather than rows of
// a table that is no longer the current one.
void CTABFORGEView::OnDbChange() {
    // The tree and grid are rebuilt even when the dialog was cancelled or the file refused; the
    // database is then unchanged.
    ChooseDbFile();
    RefreshTableTree();
    FillGrid();
}

// Same path as OnDbChange: a name that does not exist yet becomes a new, empty database in
// ChooseDbFile.
void CTABFORGEView::OnDbNew() {
    ChooseDbFile();
    RefreshTableTree();
    FillGrid();
}

void CTABFORGEView::RefreshTableTree() {
    m_TableTree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS);

    // Every table of the file, then its views.
    std::vector<std::vector<CString>> names;
    {
        // The connection lives only for this query, inside the block.
        SqliteDb db(theSqlite.Open());
        // UNION ALL keeps the order, tables before views. Any table SQLite keeps in the file for
        // itself, such as sqlite_sequence, is listed too.
        names = SqliteQueryTexts(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table'"
                                           " UNION ALL SELECT name FROM sqlite_master"
                                           " WHERE type = 'view'");
    }
    // Rebuilt from scratch each time. A result row with no column gives an empty name, so the
    // indexes still match the tree items.
    g_strTableName.assign(1, CString());
    for (const auto& row : names)
        g_strTableName.push_back(row.empty() ? CString() : row[0]);
    // Counts the names, without slot 0.
    m_nTableCount = static_cast<int>(g_strTableName.size()) - 1;

    m_TableTree.DeleteAllItems();
    HTREEITEM hRoot = m_TableTree.InsertItem(m_strDbName, TVI_ROOT, TVI_LAST);
    m_TableTree.SetItemData(hRoot, 0);
    for (int i = 1; i <= m_nTableCount; ++i) {
        HTREEITEM hItem =
            m_TableTree.InsertItem(g_strTableName[static_cast<size_t>(i)], hRoot, TVI_LAST);
        // The root's data is 0, the empty slot, so selecting the root opens no table.
        m_TableTree.SetItemData(hItem, static_cast<DWORD_PTR>(i));
    }
    m_TableTree.Expand(hRoot, TVE_EXPAND);

    m_FieldList.ModifyStyle(0, LVS_REPORT);
    // The columns are added only on the first fill, when the header has none yet.
    if (m_FieldList.GetHeaderCtrl()->GetItemCount() == 0) {
        m_FieldList.InsertColumn(0, "No", LVCFMT_CENTER, 30);
        m_FieldList.InsertColumn(1, "Fileds", LVCFMT_LEFT, 70);
        m_FieldList.InsertColumn(2, "Type", LVCFMT_LEFT, 70);
    }

    // A file with no tables leaves the name empty, and ShowFieldsOf then closes m_table.
    m_strTableName = m_nTableCount > 0 ? g_strTableName[1] : CString();
    ShowTableFields();
}

// Returns true only when strTable opened. An empty name or a failed open closes m_table before the
// columns are read, so the list shows nothing of the previous table. Each row gives the column's
// index, name and the storage class of its first row.
bool CTABFORGEView::ShowFieldsOf(const CString& strTable) {
    m_FieldList.DeleteAllItems();
    const bool bOpen = !strTable.IsEmpty() &&
                       m_table.Open(theSqlite.m_strDbPath, theSqlite.Encoding(), strTable).Ok();
    if (!bOpen)
        m_table.Close();
    const int nCols = m_table.ColumnCount();
    for (int i = 0; i < nCols; ++i) {
        CString strNo;
        strNo.Format("%d", i);
        m_FieldList.InsertItem(i, strNo);
        m_FieldList.SetItemText(i, 1, m_table.ColumnName(i));
        m_FieldList.SetItemText(i, 2, StorageClassName(m_table.FirstRowType(i)));
    }

    // Each fill resets the selection to field 0, and the edits 0 and 1 show that field's name and
    // type from the list.
    m_nSelField = 0;
    m_strFieldNo = m_FieldList.GetItemText(0, 0);
    m_strItem[0] = m_FieldList.GetItemText(0, 1);
    m_strFieldName = m_FieldList.GetItemText(0, 1);
    m_strItem[1] = m_FieldList.GetItemText(0, 2);
    ShowRowInEdits(0);

    m_Grid.SetSource(m_pGridSource.get());
    m_Grid.SetEditable(TRUE);
    m_Grid.SetAutoSizeStyle(GVS_BOTH);
    m_Grid.EnsureVisible(std::min(m_Grid.GetRowCount() - 1, 1), 0);
    SizeGridToTable();
    m_Grid.AutoSize(GVS_DEFAULT);
    m_Grid.RefreshCells();
    return bOpen;
}

// A row that m_table cannot give at nRow clears the state: m_bRowShown false, m_nShownRow -1, no
// key, and edits 2 to 8 empty. Copying all nine texts into m_strItemShown marks them as "as
// filled", which is how ValueOfEdit recognises an untouched edit.
void CTABFORGEView::ShowRowInEdits(long long nRow) {
    const CTableWindow::Row* pRow = m_table.RowAt(nRow);
    m_bRowShown = pRow != nullptr;
    m_nShownRow = pRow ? nRow : -1;
    m_rowKey = pRow ? pRow->key : std::vector<CellValue>();
    m_rowValues = pRow ? pRow->cells : std::vector<CellValue>();
    // A NULL value, or a column beyond the row, shows as the empty text.
    auto text = [this](int nCol) {
        return nCol >= 0 && static_cast<size_t>(nCol) < m_rowValues.size()
                   ? EditText(m_rowValues[static_cast<size_t>(nCol)])
                   : CString();
    };
    m_strItem[2] = text(m_nSelField);
    m_strItem[3] = text(0);
    m_strRowNo = text(0);
    // Edits 4 to 8 show columns 1 to 5. Example: with three columns, edits 4 and 5 get columns 1
    // and 2, and edits 6 to 8 stay empty.
    for (int i = 4; i <= 8; ++i)
        m_strItem[i] = text(i - 3);
    std::copy(m_strItem, m_strItem + 9, m_strItemShown);
}

// One fixed header row and one fixed column, the row's No. Example: 10 rows give 11 grid rows. The
// cap keeps nRows + 1 within int.
void CTABFORGEView::SizeGridToTable() {
    // wx counts rows in int: a table beyond that shows its first 2^31 - 2.
    const long long nRows = std::min<long long>(m_table.RowCount(), INT_MAX - 1);
    m_nGridFixedCols = 1;
    m_nGridFixedRows = 1;
    m_nGridCols = m_table.ColumnCount();
    m_nGridRows = static_cast<int>(nRows) + 1;
    m_Grid.SetRowCount(m_nGridRows);
    m_Grid.SetColumnCount(m_nGridCols);
    m_Grid.SetFixedRowCount(m_nGridFixedRows);
    m_Grid.SetFixedColumnCount(m_nGridFixedCols);
}

// Applies a count only when TakeCount reports one.
void CTABFORGEView::OnTableCounted() {
    if (m_table.TakeCount())
        ApplyCount();
}

// Re-sizes the grid to the count. The scroll to a found row happens once: the flag is cleared so
// later counts do not jump back to it.
void CTABFORGEView::ApplyCount() {
    SizeGridToTable();
    if (m_bScrollToFound && m_table.FoundRow() >= 0) {
        m_bScrollToFound = false;
        // The header row shifts data rows by one: found row 0 is grid row 1.
        const int nRow = static_cast<int>(std::min<long long>(m_table.FoundRow() + 1, INT_MAX - 1));
        m_Grid.EnsureVisible(nRow, 0, TRUE);
        ShowRowInEdits(m_table.FoundRow());
        UpdateData(FALSE);
    }
    m_Grid.RefreshCells();
}

// A key in pFind asks the reload to find that row, and the flag makes ApplyCount scroll to it and
// show it in the edits. Otherwise the flag is cleared, so an older request is dropped.
void CTABFORGEView::ReloadRows(const std::vector<CellValue>* pFind) {
    m_bScrollToFound = pFind != nullptr;
    m_table.Reload(pFind);
    // A small table is counted already; a large one says so by an event.
    if (m_table.IsCounted())
        ApplyCount();
    m_Grid.RefreshCells();
}

// The result is set first, so the early returns also answer the notification.
void CTABFORGEView::OnSelchangedTableTree(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    HTREEITEM hItem = m_TableTree.GetSelectedItem();
    if (!hItem)
        return;
    // Data beyond the list gives an empty name.
    DWORD_PTR k = m_TableTree.GetItemData(hItem);
    CString strTable = k < g_strTableName.size() ? g_strTableName[k] : CString();
    // A table that another program dropped or renamed since the tree was
    // filled cannot be read.
    if (!ShowFieldsOf(strTable) && ReportTableGone(*this, strTable))
        return;
    // Reached also when ReportTableGone returns false after a failed open; the name is then taken
    // over though nothing opened.
    m_strTableName = strTable;
    UpdateData(FALSE);
}

// Shows the table without telling the user when it cannot be opened, unlike ShowTable.
void CTABFORGEView::ShowTableFields() {
    ShowFieldsOf(m_strTableName);
    UpdateData(FALSE);
}

void CTABFORGEView::ShowTable() {
    const bool bShown = ShowFieldsOf(m_strTableName);
    UpdateData(FALSE);
    // A table that another program dropped meanwhile refreshes the tree
    // instead, and the user is told.
    if (!bShown)
        ReportTableGone(*this, m_strTableName);
}

// Flips between 0 and 1 and passes the result to the grid.
void CTABFORGEView::ToggleGridEditable() {
    m_bGridEditable = m_bGridEditable ? 0 : 1;
    m_Grid.SetEditable(m_bGridEditable);
}

// UpdateData(TRUE) first takes the edits into the members, so a table name typed into the name
// edit is the one opened.
void CTABFORGEView::FillGrid() {
    UpdateData(TRUE);
    ShowFieldsOf(m_strTableName);
    UpdateData(FALSE);
}

void CTABFORGEView::OnGridDblClk(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
}

void CTABFORGEView::OnGridBeginDrag(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
}

// The help book is Sqlite.chm in the start directory. HH_INITIALIZE comes before the table of
// contents is shown, and the help window is owned by the parent when there is one.
void CTABFORGEView::OnHelpHtml() {
    CString strPath;
    strPath.Format("%s/Sqlite.chm", m_strCurDir.GetString());
    DWORD dwCookie = 0;
    HtmlHelp(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&dwCookie));
    HtmlHelp(GetParent() ? GetParent()->GetSafeHwnd() : nullptr, strPath, HH_DISPLAY_TOC, 0);
}
