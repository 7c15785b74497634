#include "form/tabforgeview.h"

#include "app/tabforgedoc.h"
#include "db/sqliteaccess.h"
#include "db/sqliteconnection.h"
#include "db/sqlvalue.h"
#include "form/commandfailure.h"
#include "platform/htmlhelp/HtmlHelp.h"
#include "res/resource.h"

#include <filesystem>
#include <system_error>
#include <wx/app.h>
#include <wx/utils.h>

CString g_strTableName[kMaxTableNames];
CWnd* g_pFrameWnd = nullptr;

namespace {
// Grid colours (Windows colour values, 0x00BBGGRR).
constexpr COLORREF kDataBackground = 0xE0FFFF;
constexpr COLORREF kColumn0Background = 0xC8CD92;
constexpr COLORREF kHeaderBackground = 0xAFD6DD;
constexpr COLORREF kHeaderText = 0x0000FF;

std::filesystem::path ToFsPath(const CString& s) {
    return std::filesystem::path(std::string(s.GetString(), static_cast<size_t>(s.GetLength())));
}

const char kNotADatabase[] = "'%s' をデータベースとして開けません。\n%s";

CString SelectAllFrom(const CString& strTable) {
    return "SELECT * FROM " + QuoteIdent(strTable);
}

// A wait for another program's lock that has lasted a while: the busy
// cursor shows from now until the program is back in its event loop, when
// the command that waited has ended.
void ShowBusyCursorUntilIdle() {
    static bool s_bShown = false;
    if (s_bShown || !wxTheApp)
        return;
    s_bShown = true;
    wxBeginBusyCursor();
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
      m_Grid(0, 0, 0, 0) {}

CTABFORGEDoc* CTABFORGEView::GetDocument() const {
    CDocument* pDoc = CView::GetDocument();
    return pDoc && pDoc->IsKindOf(RUNTIME_CLASS(CTABFORGEDoc)) ? static_cast<CTABFORGEDoc*>(pDoc)
                                                               : nullptr;
}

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
    EnableDynamicLayout();
    Layout* pLayout = GetDynamicLayout();
    pLayout->AddItem(IDC_GRID, Layout::MoveNone(), Layout::SizeHorizontalAndVertical(100, 100));
    pLayout->AddItem(IDC_TABLE_TREE, Layout::MoveNone(), Layout::SizeVertical(50));
    pLayout->AddItem(IDC_FIELD_LIST, Layout::MoveVertical(50), Layout::SizeVertical(50));
    for (UINT nID : {IDC_TABLE_NAME, IDC_TABLE_NEW, IDC_TABLE_DELETE, IDC_FIELD_ADD,
                     IDC_FIELD_CHANGE, IDC_FIELD_DELETE, IDC_FIELD_NO, IDC_ITEM0, IDC_ITEM1})
        pLayout->AddItem(nID, Layout::MoveVertical(50), Layout::SizeNone());
}

BOOL CTABFORGEView::PreCreateWindow(CREATESTRUCT& cs) {
    return CFormView::PreCreateWindow(cs);
}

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
    m_strCurDir = ec ? CString(".") : CString(cwd.c_str());

    g_pFrameWnd->SetWindowText("TableForge");
    g_pFrameWnd->ShowWindow(SW_SHOWNORMAL);

    SetLongLockWaitHandler(ShowBusyCursorUntilIdle);
    // A database file named on the command line is the document's file: it
    // is shown instead of sample.db, which is then not made.
    const CTABFORGEDoc* pDoc = GetDocument();
    if (pDoc && !pDoc->GetPathName().IsEmpty()) {
        SetCurrentDatabase(pDoc->GetPathName());
    } else {
        theSqlite.m_strDbPath = m_strCurDir + "/sample.db";
        m_strDbName = theSqlite.m_strDbPath;
        if (std::filesystem::exists(ToFsPath(theSqlite.m_strDbPath), ec))
            ApplyEncodingChoice();
        else
            MakeInNewFileEncoding();
    }

    RefreshTableTree();

    m_Grid.EnableDragAndDrop(TRUE);
    m_Grid.GetDefaultCell(FALSE, FALSE)->SetBackClr(kDataBackground);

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
        const bool bNewFile = !std::filesystem::exists(ToFsPath(dlg.GetPathName()), ec);
        if (CanOpenDatabaseFile(dlg.GetPathName(), DbFileMode::kCreateIfMissing)) {
            SetCurrentDatabase(dlg.GetPathName());
            if (bNewFile)
                MakeInNewFileEncoding();
        }
    }
    UpdateData(FALSE);
}

void CTABFORGEView::SetCurrentDatabase(const CString& strPath) {
    theSqlite.m_strDbPath = strPath;
    m_strDbName = strPath.Mid(strPath.ReverseFind('/') + 1);
    if (CWinApp* pApp = AfxGetApp())
        pApp->AddToRecentFileList(strPath);
    ApplyEncodingChoice();
}

BOOL CTABFORGEView::CanOpenDatabaseFile(const CString& strPath, DbFileMode mode) {
    const CString strError = CheckDatabaseFile(strPath, mode);
    if (strError.IsEmpty())
        return TRUE;
    CString strMessage;
    strMessage.Format(kNotADatabase, strPath.GetString(), strError.GetString());
    AfxMessageBox(strMessage, MB_ICONSTOP);
    return FALSE;
}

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
    ChooseDbFile();
    RefreshTableTree();
    FillGrid();
}

void CTABFORGEView::OnDbNew() {
    ChooseDbFile();
    RefreshTableTree();
    FillGrid();
}

void CTABFORGEView::RefreshTableTree() {
    m_TableTree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS);

    int nTables = theSqlite.QueryTable("SELECT name FROM sqlite_master WHERE (type = 'table')");
    m_nTableCount = nTables < kMaxTableNames - 1 ? nTables : kMaxTableNames - 1;

    m_TableTree.DeleteAllItems();
    HTREEITEM hRoot = m_TableTree.InsertItem(m_strDbName, TVI_ROOT, TVI_LAST);
    m_TableTree.SetItemData(hRoot, 0);
    for (int i = 1; i <= m_nTableCount; ++i) {
        g_strTableName[i] = theSqlite.m_strCell[0][i];
        HTREEITEM hItem = m_TableTree.InsertItem(g_strTableName[i], hRoot, TVI_LAST);
        m_TableTree.SetItemData(hItem, static_cast<DWORD_PTR>(i));
    }
    m_TableTree.Expand(hRoot, TVE_EXPAND);

    m_FieldList.ModifyStyle(0, LVS_REPORT);
    if (m_FieldList.GetHeaderCtrl()->GetItemCount() == 0) {
        m_FieldList.InsertColumn(0, "No", LVCFMT_CENTER, 30);
        m_FieldList.InsertColumn(1, "Fileds", LVCFMT_LEFT, 70);
        m_FieldList.InsertColumn(2, "Type", LVCFMT_LEFT, 70);
    }

    m_strTableName = m_nTableCount > 0 ? g_strTableName[1] : CString();
    ShowTableFields();
}

TableQuery CTABFORGEView::ShowFieldsOf(const CString& strTable) {
    m_FieldList.DeleteAllItems();
    TableQuery query;
    query.nRows = theSqlite.QueryTable(SelectAllFrom(strTable));
    query.nCols = theSqlite.m_nColCount;
    int nCols = theSqlite.ReadColumns(strTable);
    for (int i = 0; i < nCols; ++i) {
        CString strNo;
        strNo.Format("%d", i);
        m_FieldList.InsertItem(i, strNo);
        m_FieldList.SetItemText(i, 1, theSqlite.m_strColName[i]);
        m_FieldList.SetItemText(i, 2, StorageClassName(theSqlite.m_nColType[i]));
    }

    m_nSelField = 0;
    m_strFieldNo = m_FieldList.GetItemText(0, 0);
    m_strItem[0] = m_FieldList.GetItemText(0, 1);
    m_strFieldName = m_FieldList.GetItemText(0, 1);
    m_strItem[1] = m_FieldList.GetItemText(0, 2);
    m_strItem[2] = theSqlite.m_strCell[m_nSelField][1];
    m_strItem[3] = theSqlite.m_strCell[0][1];
    m_strRowNo = theSqlite.m_strCell[0][1];
    for (int i = 4; i <= 8; ++i)
        m_strItem[i] = theSqlite.m_strCell[i - 3][1];
    return query;
}

void CTABFORGEView::OnSelchangedTableTree(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    HTREEITEM hItem = m_TableTree.GetSelectedItem();
    if (!hItem)
        return;
    DWORD_PTR k = m_TableTree.GetItemData(hItem);
    CString strTable = k < static_cast<DWORD_PTR>(kMaxTableNames) ? g_strTableName[k] : CString();
    const TableQuery query = ShowFieldsOf(strTable);
    // A table that another program dropped or renamed since the tree was
    // filled has no columns.
    if (theSqlite.m_nColCount == 0 && ReportTableGone(*this, strTable))
        return;
    m_strTableName = strTable;
    UpdateData(FALSE);
    // The grid shows the rows that the fields were shown from: the table
    // is read once.
    FillGridWith(query);
}

void CTABFORGEView::ShowTableFields() {
    ShowFieldsOf(m_strTableName);
    UpdateData(FALSE);
}

void CTABFORGEView::ShowTable() {
    const TableQuery query = ShowFieldsOf(m_strTableName);
    UpdateData(FALSE);
    // A table that another program dropped meanwhile refreshes the tree
    // instead, and the user is told.
    if (theSqlite.m_nColCount == 0 && ReportTableGone(*this, m_strTableName))
        return;
    FillGridWith(query);
}

void CTABFORGEView::ToggleGridEditable() {
    m_bGridEditable = m_bGridEditable ? 0 : 1;
    m_Grid.SetEditable(m_bGridEditable);
}

void CTABFORGEView::FillGrid() {
    UpdateData(TRUE);
    TableQuery query;
    query.nRows = theSqlite.QueryTable(SelectAllFrom(m_strTableName));
    query.nCols = theSqlite.m_nColCount;
    FillGridWith(query);
}

void CTABFORGEView::FillGridWith(const TableQuery& query) {
    m_Grid.SetEditable(TRUE);

    m_nGridFixedCols = 1;
    m_nGridFixedRows = 1;
    m_nGridCols = query.nCols;
    m_nGridRows = query.nRows + 1;

    m_Grid.SetAutoSizeStyle(GVS_BOTH);
    m_Grid.SetRowCount(m_nGridRows);
    m_Grid.SetColumnCount(m_nGridCols);
    m_Grid.SetFixedRowCount(m_nGridFixedRows);
    m_Grid.SetFixedColumnCount(m_nGridFixedCols);

    const int nGridRows = m_Grid.GetRowCount();
    const int nGridCols = m_Grid.GetColumnCount();
    const int nFixedRows = m_Grid.GetFixedRowCount();
    GV_ITEM item{};
    for (int r = 0; r < nGridRows; ++r) {
        for (int c = 0; c < nGridCols; ++c) {
            item.row = r;
            item.col = c;
            item.mask = GVIF_TEXT;
            if (r < nFixedRows) {
                item.strText.Format("%d ", c);
                item.strText += theSqlite.m_strColName[c];
                item.mask |= GVIF_BKCLR | GVIF_FGCLR;
                item.crBkClr = kHeaderBackground;
                item.crFgClr = kHeaderText;
            } else {
                item.strText = theSqlite.m_strCell[c][r];
                if (c == 0) {
                    item.mask |= GVIF_BKCLR | GVIF_FGCLR;
                    item.crBkClr = kColumn0Background;
                    item.crFgClr = kHeaderText;
                }
            }
            m_Grid.SetItem(&item);
        }
    }
    m_Grid.AutoSize(GVS_DEFAULT);
    UpdateData(FALSE);
}

void CTABFORGEView::OnGridDblClk(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
}

void CTABFORGEView::OnGridBeginDrag(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
}

void CTABFORGEView::OnHelpHtml() {
    CString strPath;
    strPath.Format("%s/Sqlite.chm", m_strCurDir.GetString());
    DWORD dwCookie = 0;
    HtmlHelp(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&dwCookie));
    HtmlHelp(GetParent() ? GetParent()->GetSafeHwnd() : nullptr, strPath, HH_DISPLAY_TOC, 0);
}
