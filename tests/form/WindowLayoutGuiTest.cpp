// The form in a window of another size than its own: what grows, what
// moves, what stays; and the scrollbars of the grid, the tree and the field
// list.
#include "AppTestFixture.h"
#include "TestDbFile.h"
#include "platform/mfc/WxText.h"
#include "res/resource.h"

#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <dlfcn.h>

#include <map>
#include <string>

namespace {

using Rects = std::map<wxWindow*, wxRect>;

class WindowLayoutTest : public AppTestFixture {
protected:
    void SetUp() override {
        AppTestFixture::SetUp();
        ASSERT_NE(nullptr, View());
        m_start = Snapshot();
        const CSize form = View()->GetTemplateSizePixels();
        m_form = wxSize(form.cx, form.cy);
    }

    wxFrame* WxFrame() const { return Frame()->GetWxFrame(); }

    // Makes the frame's client area the form's size plus (dx, dy) and waits
    // until the view has kept the new size.
    void ResizeBy(int dx, int dy) { ResizeViewTo(m_form + wxSize(dx, dy)); }

    Rects Snapshot() const {
        Rects rects;
        for (wxWindow* pChild : View()->GetWx()->GetChildren())
            rects[pChild] = pChild->GetRect();
        return rects;
    }

    wxRect StartRect(int nID) const { return m_start.at(View()->GetDlgItemWx(nID)); }
    wxRect Rect(int nID) const { return View()->GetDlgItemWx(nID)->GetRect(); }
    // A control with the static id, found by its text.
    wxWindow* Static(const char* pszText) const {
        for (wxWindow* pChild : View()->GetWx()->GetChildren()) {
            if (pChild->GetId() < 0 && pChild->GetLabel() == ToWx(pszText))
                return pChild;
        }
        return nullptr;
    }

    Rects m_start;
    wxSize m_form;
};

// The rectangle moved by (dx, dy) and grown by (dw, dh).
wxRect Changed(wxRect r, int dx, int dy, int dw, int dh) {
    r.x += dx;
    r.y += dy;
    r.width += dw;
    r.height += dh;
    return r;
}

TEST_F(WindowLayoutTest, StartsWithTheFormsOwnLayout) {
    EXPECT_EQ(m_form, WxFrame()->GetClientSize());
    EXPECT_EQ(m_form, View()->GetWx()->GetClientSize());
    // The grid stands where the template puts it, inside its group box.
    const wxRect grid = Rect(IDC_GRID);
    wxWindow* pData = Static("データ");
    ASSERT_NE(nullptr, pData);
    EXPECT_TRUE(pData->GetRect().Contains(grid));
}

TEST_F(WindowLayoutTest, GrowingWindowGrowsGridTreeAndFieldListOnly) {
    // Odd growths check that the tree's and the list's shares add up.
    const struct { int dx, dy; } kCases[] = {{300, 200}, {1, 1}, {0, 151}, {215, 0}, {677, 433}};
    const int kFixed[] = {IDC_DB_NAME,    IDC_DB_CHANGE,      IDC_DB_NEW,     IDC_ITEM2,
                          IDC_ITEM3,      IDC_ITEM4,          IDC_ITEM5,      IDC_ITEM6,
                          IDC_ITEM7,      IDC_ITEM8,          IDC_FIELD_NAME, IDC_ROW_NO,
                          IDC_ROW_ADD,    IDC_ROW_CHANGE,     IDC_ROW_DELETE, IDC_FILE_OUTPUT,
                          IDC_FILE_INPUT, IDC_ACCESS_CONVERT, IDC_PASSWORD};
    const int kBelowTree[] = {IDC_TABLE_NAME, IDC_TABLE_NEW,    IDC_TABLE_DELETE,
                              IDC_FIELD_ADD,  IDC_FIELD_CHANGE, IDC_FIELD_DELETE,
                              IDC_FIELD_NO,   IDC_ITEM0,        IDC_ITEM1};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "grown by " << c.dx << " x " << c.dy);
        ASSERT_NO_FATAL_FAILURE(ResizeBy(c.dx, c.dy));
        ASSERT_EQ(m_form + wxSize(c.dx, c.dy), View()->GetWx()->GetClientSize());
        const int nTreeShare = c.dy / 2;
        const int nListShare = c.dy - nTreeShare;
        EXPECT_EQ(Changed(StartRect(IDC_GRID), 0, 0, c.dx, c.dy), Rect(IDC_GRID));
        EXPECT_EQ(Changed(StartRect(IDC_TABLE_TREE), 0, 0, 0, nTreeShare), Rect(IDC_TABLE_TREE));
        EXPECT_EQ(Changed(StartRect(IDC_FIELD_LIST), 0, nTreeShare, 0, nListShare),
                  Rect(IDC_FIELD_LIST));
        for (int nID : kFixed)
            EXPECT_EQ(StartRect(nID), Rect(nID)) << "control " << nID;
        for (int nID : kBelowTree)
            EXPECT_EQ(Changed(StartRect(nID), 0, nTreeShare, 0, 0), Rect(nID)) << "control " << nID;

        // Group boxes keep framing their controls; labels stay with theirs.
        const struct {
            const char* pszText;
            int dy, dw, dh;
        } kStatics[] = {{"データベース構成", 0, 0, nTreeShare},
                        {"テーブル", nTreeShare, 0, nListShare},
                        {"データ", 0, c.dx, c.dy},
                        {"フィールド", nTreeShare, 0, 0},
                        {"選択データ値", 0, 0, 0},
                        {"Pass", 0, 0, 0}};
        for (const auto& s : kStatics) {
            wxWindow* pStatic = Static(s.pszText);
            ASSERT_NE(nullptr, pStatic) << s.pszText;
            EXPECT_EQ(Changed(m_start.at(pStatic), 0, s.dy, s.dw, s.dh), pStatic->GetRect())
                << ToWx(s.pszText).utf8_string();
        }

        // Back to the start size: exactly the start layout.
        ASSERT_NO_FATAL_FAILURE(ResizeBy(0, 0));
        EXPECT_EQ(m_start, Snapshot());
    }
}

TEST_F(WindowLayoutTest, WindowSmallerThanTheFormKeepsTheStartLayout) {
    ASSERT_NO_FATAL_FAILURE(ResizeBy(-120, -90));
    ASSERT_NO_FATAL_FAILURE(ResizeBy(-120, 200));
    ASSERT_NO_FATAL_FAILURE(ResizeBy(0, 0));
    EXPECT_EQ(m_start, Snapshot());
    // Narrower but taller: the form scrolls sideways, and the heights grow
    // into what the horizontal scrollbar leaves.
    ASSERT_NO_FATAL_FAILURE(ResizeBy(-50, 100));
    const int nGrowY = View()->GetWx()->GetClientSize().y - m_form.y;
    EXPECT_GT(nGrowY, 50);
    EXPECT_EQ(StartRect(IDC_GRID).width, Rect(IDC_GRID).width);
    EXPECT_EQ(StartRect(IDC_GRID).height + nGrowY, Rect(IDC_GRID).height);
    EXPECT_EQ(StartRect(IDC_TABLE_TREE).height + nGrowY / 2, Rect(IDC_TABLE_TREE).height);
}

TEST_F(WindowLayoutTest, GrownLayoutHoldsForANewDocument) {
    // Ctrl+N runs the form's initial update again: the window keeps its
    // size and the grid its grown place.
    ASSERT_NO_FATAL_FAILURE(ResizeBy(200, 100));
    const wxRect grid = Rect(IDC_GRID);
    Frame()->OnCmdMsg(ID_FILE_NEW);
    Pump();
    EXPECT_EQ(m_form + wxSize(200, 100), WxFrame()->GetClientSize());
    EXPECT_EQ(grid, Rect(IDC_GRID));
}

// GTK's scrolled window of a control, through the toolkit that wx loaded.
struct Gtk {
    using GetBar = void* (*)(void*);
    using GetBool = int (*)(void*);
    GetBar pfnVBar =
        reinterpret_cast<GetBar>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_vscrollbar"));
    GetBool pfnVisible = reinterpret_cast<GetBool>(dlsym(RTLD_DEFAULT, "gtk_widget_get_visible"));
    GetBool pfnWidth =
        reinterpret_cast<GetBool>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
};

TEST_F(WindowLayoutTest, ScrollbarsStandBesideTheContents) {
    // A table with more rows and fields than the grid, the tree and the
    // field list can show.
    std::string sql = "CREATE TABLE t(a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,u);";
    for (int i = 0; i < 60; ++i)
        sql += "CREATE TABLE t" + std::to_string(i) + "(x); INSERT INTO t VALUES(" +
               std::to_string(i) + ",2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20);";
    ASSERT_EQ("", testdb::ExecSql(m_pDir->Path() + "/sample.db", sql));
    Frame()->OnCmdMsg(ID_FILE_NEW);
    Pump();
    View()->m_strTableName = "t";
    View()->ShowTableFields();
    View()->FillGrid();
    Pump();

    Gtk gtk;
    ASSERT_NE(nullptr, gtk.pfnVBar);
    for (int nID : {IDC_GRID, IDC_TABLE_TREE, IDC_FIELD_LIST}) {
        SCOPED_TRACE(testing::Message() << "control " << nID);
        wxWindow* pCtrl = View()->GetDlgItemWx(nID);
        void* pBar = gtk.pfnVBar(pCtrl->GetHandle());
        ASSERT_NE(nullptr, pBar);
        EXPECT_TRUE(gtk.pfnVisible(pBar));
        // A classic scrollbar takes its width from the contents; an overlay
        // one would be drawn over them.
        const int nBarWidth = gtk.pfnWidth(pBar);
        EXPECT_GT(nBarWidth, 4);
        EXPECT_LE(pCtrl->GetClientSize().x + nBarWidth, pCtrl->GetSize().x);
    }
}

} // namespace
