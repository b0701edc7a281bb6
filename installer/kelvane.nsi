; The per-user installer of kelvane: dist/kelvane-setup.exe, made by
; `scripts/build.sh dist` from the same files as dist/kelvane.zip.
;
; Why NSIS (makensis) and not an MSI (wixl): a per-user install without admin
; rights, a finish page with a "Start with Windows" checkbox, closing a
; running kelvane before files are copied or removed, and a question at
; uninstall (keep the learned words?) are a few lines each here, while wixl
; has no user interface to show such a choice and no way to send the program
; a message. NSIS also gives a silent mode (/S, with /AUTOSTART for the Run
; value) and an uninstaller that runs silently the same way, which is what
; the end-to-end test drives under Wine.
;
; makensis -DDIST=dist/kelvane -DFILES=<list.nsh> -DOUTFILE=dist/kelvane-setup.exe installer/kelvane.nsi
; FILES is written by the build: the macros InstallFiles and RemoveFiles, a
; File and a Delete line for each file of DIST.
;
; Command line of the installer:
;   /S              silent
;   /AUTOSTART      (silent) start kelvane with Windows: the per-user Run value
;   /D=FOLDER       where to install (last on the line, no quotes)
; An install over an earlier one goes to the same folder and keeps
; settings.ini, kelvane.ini and userwords.txt (no installed file has those
; names). The uninstaller (/S for silent) removes the program's files, its
; Start menu entry, its Run value and its entry in Apps & features, and asks
; whether to keep the learned words (kept when silent, or with /KEEPWORDS=no
; they go).

; kelvane.exe is a 64-bit program: so is its installer (it runs wherever the
; program does, and under a 64-bit Wine without the 32-bit part).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef DIST
  !error "DIST (the folder dist/kelvane) is not defined"
!endif
!ifndef FILES
  !error "FILES (the file list written by the build) is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "kelvane-setup.exe"
!endif
!define VERSION "2.00"
!define APP "kelvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kelvane"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; The program's main window: WM_CLOSE on it saves and ends the program.
!define MAIN_CLASS "Tform1"
!define MAIN_CAPTION "Velkor v2.00"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "${FILES}"

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${APP} ${VERSION}"

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING

Var AutoStart   ; 1: write the Run value, 0: remove it, empty: leave it as it is

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start kelvane now"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
; The second checkbox of the finish page is "Start with Windows".
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Start with Windows"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION NoOp
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE FinishLeave
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

VIProductVersion "2.0.0.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${APP}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${APP} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) 2009 the kelvane developers"

; Asks a running kelvane to close (it saves first) and waits up to 10 s for
; its window to go; then half a second for the process to end.
!macro CloseProgram UN
Function ${UN}CloseProgram
  FindWindow $0 "${MAIN_CLASS}" "${MAIN_CAPTION}"
  ${If} $0 = 0
    Return
  ${EndIf}
  DetailPrint "Closing the running kelvane"
  SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
  StrCpy $1 0
  ${Do}
    Sleep 100
    FindWindow $0 "${MAIN_CLASS}" "${MAIN_CAPTION}"
    ${If} $0 = 0
      Sleep 500
      Return
    ${EndIf}
    IntOp $1 $1 + 1
    ${If} $1 >= 100
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "kelvane is still running. Close it (right-click its icon in the notification area, then Exit) and click Retry." /SD IDCANCEL IDRETRY retry
      Abort "kelvane is still running."
      retry:
      StrCpy $1 0
    ${EndIf}
  ${Loop}
FunctionEnd
!macroend
!insertmacro CloseProgram ""
!insertmacro CloseProgram "un."

Function .onInit
  StrCpy $AutoStart ""
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AUTOSTART" $1
  ${IfNot} ${Errors}
    StrCpy $AutoStart 1
  ${EndIf}
FunctionEnd

Section "kelvane" Main
  SectionIn RO
  Call CloseProgram
  SetOverwrite on
  !insertmacro InstallFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The Start menu entry starts the program in its own folder.
  CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\kelvane.exe" "" "$INSTDIR\kelvane.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "the kelvane developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kelvane.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"

  ; A silent install changes the Run value only when told to.
  Call ApplyAutoStart
SectionEnd

Function ApplyAutoStart
  ${If} $AutoStart == 1
    ; The same value the program's own "Start with Windows" writes.
    WriteRegStr HKCU "${RUN_KEY}" "${APP}" '"$INSTDIR\kelvane.exe" /autostart'
  ${ElseIf} $AutoStart == 0
    DeleteRegValue HKCU "${RUN_KEY}" "${APP}"
  ${EndIf}
FunctionEnd

Function NoOp
FunctionEnd

; The checkbox shows what the registry holds (an upgrade keeps the choice).
Function FinishShow
  ReadRegStr $0 HKCU "${RUN_KEY}" "${APP}"
  ${If} $0 != ""
  ${OrIf} $AutoStart == 1
    ${NSD_Check} $mui.FinishPage.ShowReadme
  ${Else}
    ${NSD_Uncheck} $mui.FinishPage.ShowReadme
  ${EndIf}
FunctionEnd

Function FinishLeave
  ${NSD_GetState} $mui.FinishPage.ShowReadme $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AutoStart 1
  ${Else}
    StrCpy $AutoStart 0
  ${EndIf}
  Call ApplyAutoStart
FunctionEnd

Function StartProgram
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\kelvane.exe"'
FunctionEnd

Section "Uninstall"
  Call un.CloseProgram
  !insertmacro RemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\${APP}.lnk"
  DeleteRegValue HKCU "${RUN_KEY}" "${APP}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ; The settings go with the program; the learned words stay unless the
  ; user says otherwise (a silent uninstall keeps them unless /KEEPWORDS=no).
  Delete "$INSTDIR\settings.ini"
  Delete "$INSTDIR\kelvane.ini"
  Delete "$APPDATA\kelvane\settings.ini"
  Delete "$APPDATA\kelvane\kelvane.ini"
  StrCpy $1 1
  ${If} ${Silent}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/KEEPWORDS=" $2
    ${IfNot} ${Errors}
    ${AndIf} $2 == "no"
      StrCpy $1 0
    ${EndIf}
  ${ElseIf} ${FileExists} "$INSTDIR\userwords.txt"
  ${OrIf} ${FileExists} "$APPDATA\kelvane\userwords.txt"
    MessageBox MB_YESNO|MB_ICONQUESTION "Keep the words kelvane has learned from your picks (userwords.txt)?$\r$\n$\r$\nKeep them if you may install kelvane again." IDYES keepWords
    StrCpy $1 0
    keepWords:
  ${EndIf}
  ${If} $1 == 0
    Delete "$INSTDIR\userwords.txt"
    Delete "$APPDATA\kelvane\userwords.txt"
  ${EndIf}
  RMDir "$APPDATA\kelvane"
  RMDir "$INSTDIR"
SectionEnd
