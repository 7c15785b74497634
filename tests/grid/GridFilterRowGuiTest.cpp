// The grid's row of filter boxes on real widgets: the box over the cell,
// typing with its pause, Enter, Escape, clearing.
#include "platform/grid/CGridCtrl.h"
#include "platform/grid/CGridFilterRow.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

// Id shared by the placeholder panel made in SetUp and the SubclassDlgItem call that finds it, so
// both places must use the same value.
constexpr int kGridId = 999;
using Clock = std::chrono::steady_clock;

// Polls every 10 ms and yields before each check, so queued focus, key and timer events are
// handled before pred looks at the widgets. With the default 3000 ms that is up to 300 rounds,
// then one last yield and check.
bool WaitFor(const std::function<bool()>& pred, int nMaxMs = 3000) {
    for (int waited = 0; waited < nMaxMs; waited += 10) {
        wxYield();
        if (pred())
            return true;
        wxMilliSleep(10);
    }
    wxYield();
    return pred();
}

// Five rounds of yield plus idle processing let deferred work, such as focus changes and delayed
// window deletion, finish before the test reads widget state.
void Pump() {
    for (int i = 0; i < 5; ++i) {
        wxYield();
        wxTheApp->ProcessIdle();
    }
}

// Each test gets a frame, a panel and a placeholder child panel. The owner CWnd attaches to the
// panel, then the grid subclasses the placeholder by id through that owner. Attach must succeed
// first, since the lookup goes through the owner.
class FilterRowTest : public testing::Test {
protected:
    void SetUp() override {
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "grid", wxPoint(0, 0), wxSize(800, 600));
        m_pPanel = new wxPanel(m_pFrame, wxID_ANY);
        new wxPanel(m_pPanel, kGridId, wxPoint(10, 10), wxSize(700, 500), wxBORDER_NONE);
        ASSERT_TRUE(m_owner.Attach(m_pPanel));
        m_pFrame->Show();
        ASSERT_TRUE(m_grid.SubclassDlgItem(kGridId, &m_owner));
        // Column names, the filter row, then data; a number column.
        m_grid.SetRowCount(50);
        // Column 0 is the fixed header column, so filter boxes exist only for columns 1 to 3.
        m_grid.SetColumnCount(4);
        // Row 0 holds the column names and row 1 the filters, which is why 1 is passed as the
        // filter row when the filter row is built.
        m_grid.SetFixedRowCount(2);
        m_grid.SetFixedColumnCount(1);
        // The loop starts at 1 to leave the fixed column unnamed.
        for (int c = 1; c < 4; ++c)
            m_grid.SetItemText(0, c, ("col" + std::to_string(c)).c_str());
        // The callback counts each notice and stamps its time; the tests compare the count and
        // measure the delay from that stamp.
        m_pRow = std::make_unique<CGridFilterRow>(m_grid, 1, [this] {
            ++m_nChanges;
            m_lastChange = Clock::now();
        });
        // Lets the grid finish laying out before a test opens a box over a cell.
        Pump();
    }
    void TearDown() override {
        // The filter row is released first, while the grid and frame it was built on still exist.
        // Destroy only schedules the frame's deletion, so Pump lets it happen before the next
        // test.
        m_pRow.reset();
        m_pFrame->Destroy();
        Pump();
    }

    // Converted to std::string so gtest can compare it with plain literals.
    std::string Text(int nCol) const { return m_pRow->Text(nCol).GetString(); }

    wxFrame* m_pFrame = nullptr;
    wxPanel* m_pPanel = nullptr;
    CWnd m_owner;
    CGridCtrl m_grid;
    std::unique_ptr<CGridFilterRow> m_pRow;
    int m_nChanges = 0;
    Clock::time_point m_lastChange;
};

TEST_F(FilterRowTest, TheBoxOpensOverItsCellAndEnterKeepsTheTextAtOnce) {
    m_pRow->Edit(2);
    Pump();
    wxTextCtrl* pBox = m_pRow->Editor();
    ASSERT_NE(pBox, nullptr);
    wxGrid* grid = m_grid.GetGridWx();
    // CellToRect gives unscrolled grid coordinates. Shifting them to the cell's grid window,
    // removing that window's offset and mapping through ClientToScreen gives the screen point
    // where the box must sit.
    const wxRect cell = grid->CellToRect(1, 2);
    wxGridWindow* pCellWindow = grid->CellToGridWindow(1, 2);
    const wxPoint cellOnScreen = grid->GetGridWindow()->ClientToScreen(
        grid->CalcGridWindowScrolledPosition(cell.GetTopLeft(), pCellWindow) -
        grid->GetGridWindowOffset(pCellWindow));
    EXPECT_EQ(pBox->GetScreenPosition(), cellOnScreen);
    EXPECT_EQ(pBox->GetSize(), cell.GetSize());
    // Simulated keys go to the focused window, so typing waits until the box has the focus.
    ASSERT_TRUE(WaitFor([&] { return pBox->HasFocus(); }));

    wxUIActionSimulator sim;
    sim.Text(">10");
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return m_pRow->Editor() == nullptr; }));
    // Enter reports at once, without the typing pause, and exactly one notice is sent.
    EXPECT_EQ(m_nChanges, 1);
    EXPECT_EQ(Text(2), ">10");
    // The committed text is stored in the filter row and also shown in grid cell (1,2), while
    // other columns stay empty.
    EXPECT_EQ(std::string(m_grid.GetItemText(1, 2).GetString()), ">10");
    EXPECT_EQ(Text(1), "");
    EXPECT_TRUE(m_pRow->AnyText());
}

TEST_F(FilterRowTest, TypingTellsTheOwnerOnceItPauses) {
    m_pRow->Edit(3);
    Pump();
    ASSERT_NE(m_pRow->Editor(), nullptr);
    const auto t0 = Clock::now();
    m_pRow->Editor()->SetValue("ab");
    // The stored text follows the box at once, but the owner has not yet been told.
    EXPECT_EQ(Text(3), "ab");
    EXPECT_EQ(m_nChanges, 0);
    ASSERT_TRUE(WaitFor([&] { return m_nChanges == 1; }));
    const auto waitedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_lastChange - t0).count();
    // The notice came after a pause of at least 300 ms from the edit, and well under the 2000 ms
    // bound.
    EXPECT_GE(waitedMs, 300);
    EXPECT_LT(waitedMs, 2000);
    // The box is still open; closing it with the same text says nothing.
    ASSERT_NE(m_pRow->Editor(), nullptr);
    // Setting the same text again and then moving the focus to the grid closes the box; because
    // the text matches what was already reported, no second notice follows.
    m_pRow->Editor()->SetValue("ab");
    m_grid.GetGridWx()->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return m_pRow->Editor() == nullptr; }));
    // Gives any late notice a chance to arrive before the count is checked.
    Pump();
    EXPECT_EQ(m_nChanges, 1);
}

TEST_F(FilterRowTest, EscapePutsBackTheTextTheBoxHad) {
    m_pRow->Edit(1);
    Pump();
    m_pRow->Editor()->SetValue("old");
    wxUIActionSimulator sim;
    ASSERT_TRUE(WaitFor([&] { return m_pRow->Editor()->HasFocus(); }));
    // Enter commits "old", which becomes the text Escape will later go back to.
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return m_pRow->Editor() == nullptr; }));
    ASSERT_EQ(m_nChanges, 1);

    m_pRow->Edit(1);
    Pump();
    ASSERT_NE(m_pRow->Editor(), nullptr);
    EXPECT_EQ(std::string(m_pRow->Editor()->GetValue().utf8_str()), "old");
    ASSERT_TRUE(WaitFor([&] { return m_pRow->Editor()->HasFocus(); }));
    sim.Text("new");
    // Typed keys reach the stored text as they arrive, before any commit.
    ASSERT_TRUE(WaitFor([&] { return Text(1) == "new"; }));
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return m_pRow->Editor() == nullptr; }));
    // Waits longer than the 300 ms minimum pause, so a notice pending for "new" would have fired
    // by now; the count stays at 1.
    wxMilliSleep(400);
    Pump();
    EXPECT_EQ(Text(1), "old");
    EXPECT_EQ(std::string(m_grid.GetItemText(1, 1).GetString()), "old");
    EXPECT_EQ(m_nChanges, 1);
}

TEST_F(FilterRowTest, ClearAllEmptiesEveryBoxInOneStep) {
    for (int c : {1, 3}) {
        m_pRow->Edit(c);
        Pump();
        // The box closes when it loses the focus, which it must have had:
        // GTK hands the focus over after the call that asks for it.
        ASSERT_NE(m_pRow->Editor(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return m_pRow->Editor()->HasFocus(); }));
        m_pRow->Editor()->SetValue("x");
        m_grid.GetGridWx()->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return m_pRow->Editor() == nullptr; }));
    }
    // Each focus loss with new text gave one notice: two columns, two notices.
    ASSERT_EQ(m_nChanges, 2);
    m_pRow->ClearAll();
    // Clearing two boxes sends a single notice.
    EXPECT_EQ(m_nChanges, 3);
    EXPECT_FALSE(m_pRow->AnyText());
    EXPECT_EQ(std::string(m_grid.GetItemText(1, 3).GetString()), "");
    // Nothing to clear: nothing to tell.
    m_pRow->ClearAll();
    EXPECT_EQ(m_nChanges, 3);

    // Another table: the boxes empty without a word.
    m_pRow->Edit(2);
    Pump();
    m_pRow->Editor()->SetValue("y");
    // Reset closes the open box and empties the text without sending a notice, even after the
    // pause has passed.
    m_pRow->Reset();
    Pump();
    EXPECT_EQ(m_pRow->Editor(), nullptr);
    EXPECT_EQ(Text(2), "");
    wxMilliSleep(400);
    Pump();
    EXPECT_EQ(m_nChanges, 3);
}

} // namespace
