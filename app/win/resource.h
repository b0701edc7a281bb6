// Resource and control identifiers of the Windows program.
#pragma once

#define IDI_KELVANE 1

// Controls of the main window (none may be IDOK or IDCANCEL: the dialog
// manager sends those for Enter and Esc).
#define IDC_LOGO 100
#define IDC_TURN_OFF_ON 101
#define IDC_HELP_BUTTON 102
#define IDC_CREDITS 103
#define IDC_HIDE 104
#define IDC_LANGUAGE_FILE_GROUP 105
#define IDC_LANGUAGE_FILES 106
#define IDC_LANGUAGE_FILE_NOTE 107
#define IDC_ENGINE_GROUP 108
#define IDC_SENDINPUT 109
#define IDC_CLIPBOARD 110
#define IDC_OPTIONS_GROUP 111
#define IDC_START_SINHALA 112
#define IDC_START_MINIMIZED 113
#define IDC_HELPER 114
#define IDC_SMART_SWITCH 115
#define IDC_SHIFTER_GROUP 116
#define IDC_KEY_DISPLAY 117
#define IDC_SET_SHIFTER 118
#define IDC_SMART_TYPING 119
#define IDC_FORGET_WORDS 120
#define IDC_START_WITH_WINDOWS 121
#define IDC_USER_FILES 122
#define IDC_ERASE_ONLY_WHAT_CHANGES 123

// The credits window's memo.
#define IDC_CREDITS_TEXT 200

// The tray icon's menu.
#define IDM_TRAY_SINHALA 300
#define IDM_TRAY_ENGLISH 301
#define IDM_TRAY_SETTINGS 302
#define IDM_TRAY_EXIT 303
#define IDM_TRAY_START_WITH_WINDOWS 304
