// Resource ids of the program: dialogs, menu, strings and the controls of
// the main form (dialog 101).
#pragma once

#define IDD_TABFORGE_FORM 101
#define IDS_SOCKETS_INIT_FAILED 104
#define IDR_MAINFRAME 128
#define IDD_FIELD_DIALOG 130

#define IDC_GRID 999
#define IDC_TABLE_TREE 1000
#define IDC_FIELD_LIST 1001
#define IDC_FIELD_NO 1003
#define IDC_ITEM0 1006
#define IDC_ITEM1 1007
#define IDC_ITEM2 1008
#define IDC_ITEM3 1009
#define IDC_ITEM4 1010
#define IDC_ITEM5 1011
#define IDC_ITEM6 1012
#define IDC_ITEM7 1013
#define IDC_ITEM8 1014
#define IDC_DB_CHANGE 1015
#define IDC_DB_NAME 1016
#define IDC_TABLE_NAME 1017
#define IDC_FIELD_ADD 1018
#define IDC_FIELD_CHANGE 1019
#define IDC_FIELD_DELETE 1020
#define IDC_DB_NEW 1021
#define IDC_TABLE_NEW 1022
#define IDC_FIELD_NAME 1023
#define IDC_ROW_NO 1024
#define IDC_ROW_ADD 1025
#define IDC_ROW_CHANGE 1026
#define IDC_ROW_DELETE 1027
#define IDC_TABLE_DELETE 1028
#define IDC_FILE_OUTPUT 1029
#define IDC_ACCESS_CONVERT 1030
#define IDC_PASSWORD 1031
#define IDC_FILE_INPUT 1033

#define ID_HELP_HTML 32771
// The menu "文字コード": how the current database is read and written (one
// of three, in this order), its conversion to UTF-8, and the encoding of
// new files.
#define ID_ENCODING_AUTO 32772
#define ID_ENCODING_UTF8 32773
#define ID_ENCODING_CP932 32774
#define ID_ENCODING_CONVERT 32775
#define ID_ENCODING_NEW_FILES_CP932 32776
