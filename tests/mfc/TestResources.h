// The resources of the layer's test application: a form, a dialog, the
// frame's menu and keys, strings and an icon of its own, registered with the
// layer as a program would.
#pragma once

#include "platform/mfc/Mfc.h"

constexpr UINT IDD_TEST_FORM = 201;
constexpr UINT IDD_TEST_DIALOG = 202;
constexpr UINT IDR_TEST_FRAME = 300;
constexpr UINT IDS_TEST_SOCKETS_FAILED = 301;
constexpr UINT ID_TEST_HELP = 32900;
// The items of the marks menu: two radio items, a check item, an item that
// its update handler disables.
constexpr UINT ID_TEST_RADIO_A = 32901;
constexpr UINT ID_TEST_RADIO_B = 32902;
constexpr UINT ID_TEST_CHECK = 32903;
constexpr UINT ID_TEST_DISABLED = 32904;

// Controls of the test form.
constexpr int IDC_TEST_GRID = 2000;
constexpr int IDC_TEST_TREE = 2001;
constexpr int IDC_TEST_LIST = 2002;
constexpr int IDC_TEST_NAME = 2003;
constexpr int IDC_TEST_ITEM = 2004;
constexpr int IDC_TEST_PASSWORD = 2005;
constexpr int IDC_TEST_NUMBER = 2006;
constexpr int IDC_TEST_CHANGE = 2007;
constexpr int IDC_TEST_NEW = 2008;
constexpr int IDC_TEST_UNMAPPED = 2009;

// The tables above, as the layer takes them.
ResourceTables TestResourceTables();
