#include "AppTestFixture.h"

namespace {

std::string Bytes(const CString& s) {
    return std::string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

} // namespace

void AppTestFixture::SetUp() {
    AppFixtureBase::SetUp();
    if (HasFatalFailure())
        return;
    // Naming theApp here also links the program's application object into
    // every test program that uses this fixture.
    ASSERT_EQ(AfxGetApp(), &theApp);
    if (m_bStartInSetUp) {
        ASSERT_TRUE(StartApp());
    }
}

std::vector<std::string> AppTestFixture::TreeTables() const {
    std::vector<std::string> names;
    CTreeCtrl& tree = View()->m_TableTree;
    HTREEITEM hRoot = tree.GetRootItem();
    for (HTREEITEM h = hRoot ? tree.GetChildItem(hRoot) : nullptr; h;
         h = tree.GetNextSiblingItem(h))
        names.push_back(std::string(tree.GetItemText(h)));
    return names;
}

HTREEITEM AppTestFixture::TreeItem(const std::string& strName) const {
    CTreeCtrl& tree = View()->m_TableTree;
    HTREEITEM hRoot = tree.GetRootItem();
    for (HTREEITEM h = hRoot ? tree.GetChildItem(hRoot) : nullptr; h;
         h = tree.GetNextSiblingItem(h)) {
        if (std::string(tree.GetItemText(h)) == strName)
            return h;
    }
    return nullptr;
}

std::vector<std::string> AppTestFixture::GridRows() const {
    std::vector<std::string> rows;
    CGridCtrl& grid = View()->m_Grid;
    for (int r = 1; r < grid.GetRowCount(); ++r) {
        std::string row;
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            row += (c ? "|" : "") + Bytes(grid.GetItemText(r, c));
        rows.push_back(row);
    }
    return rows;
}
