// Resource and control identifiers of the Windows program.
#pragma once

#define IDI_KELVANE 1

// Controls of the main window (none may be IDOK or IDCANCEL: the dialog
// manager sends those for Enter and Esc).
#define IDC_IMG 100
#define IDC_BTNOPEN 101
#define IDC_BTNHELP 102
#define IDC_BTNCREDITS 103
#define IDC_BTNHIDE 104
#define IDC_GROUPBOX1 105
#define IDC_FLIST 106
#define IDC_LABEL1 107
#define IDC_GROUPBOX2 108
#define IDC_OPT1 109
#define IDC_OPT2 110
#define IDC_GROUPBOX3 111
#define IDC_OPTSIN 112
#define IDC_OPTMIN 113
#define IDC_OPTHLP 114
#define IDC_OPTSMT 115
#define IDC_GROUPBOX4 116
#define IDC_XKEY 117
#define IDC_BTNSET 118
#define IDC_OPTSMARTTYPING 119
#define IDC_BTNFORGET 120

// The credits window's memo.
#define IDC_MEMO1 200

// The tray icon's menu.
#define IDM_TRAY_SINHALA 300
#define IDM_TRAY_ENGLISH 301
#define IDM_TRAY_SETTINGS 302
#define IDM_TRAY_EXIT 303
