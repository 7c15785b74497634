/*
 * Defines the program's single field dialog, built on template IDD.
 */
#include "form/fielddlg.h"

CFieldDlg g_FieldDlg;

CFieldDlg::CFieldDlg(CWnd* pParent) : CDialog(CFieldDlg::IDD, pParent) {}
