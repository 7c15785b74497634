/*
 * Starts the whole program after the base fixture's setup, and reads the table items under the
 * tree's root, converting each item text from code page 932 to UTF-8 so tests can compare it with
 * UTF-8 strings.
 */
#include "AppTestFixture.h"

#include "platform/text/CodePage.h"

void AppTestFixture::SetUp() {
    AppFixtureBase::SetUp();
    // A fatal failure in the base SetUp, such as a missing configuration folder, stops setup here
    // before the application starts.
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
        names.push_back(Cp932ToUtf8(tree.GetItemText(h)));
    return names;
}

HTREEITEM AppTestFixture::TreeItem(const std::string& strName) const {
    CTreeCtrl& tree = View()->m_TableTree;
    HTREEITEM hRoot = tree.GetRootItem();
    for (HTREEITEM h = hRoot ? tree.GetChildItem(hRoot) : nullptr; h;
         h = tree.GetNextSiblingItem(h)) {
        // The first match wins, so duplicate names give the earlier item.
        if (Cp932ToUtf8(tree.GetItemText(h)) == strName)
            return h;
    }
    return nullptr;
}
