; The Windows installer of Lirrato. It installs for all users (Program Files, the speech engine
; registered for the machine) or for the current user only (the user's own programs folder,
; the engine registered under the user's classes), chosen on the first page or by /AllUsers or
; /CurrentUser; /S installs silently and /D= chooses the folder.
;
; scripts/package builds it and defines:
;   ARCH                 i686 (the product) or x86_64 (its twin, the one Wine runs here)
;   VERSION, VERSION4    1.0.0 and 1.0.0.0; MAKER, COPYRIGHT (from ui/Version.h)
;   FILES                the macros InstallFiles and RemoveFiles made from installer/files.txt
;   LICENSE              the licence of the release as a whole (the GNU GPL, version 3), shown first
;   ICON, OUTFILE
Unicode true
!if "${ARCH}" == "x86_64"
  Target amd64-unicode
!endif
SetCompressor /SOLID lzma
RequestExecutionLevel highest
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lirrato"
!define REGSVR32 '"$SYSDIR\regsvr32.exe" /s'
; Both exit codes leave the system as it was.
!define EXIT_RUNNING 2
!define EXIT_NEEDS_ADMIN 740
!define EXIT_NOT_INSTALLED 3

Name "Lirrato"
OutFile "${OUTFILE}"
BrandingText "${MAKER} Lirrato ${VERSION}"

Var Mode       ; AllUsers or CurrentUser
Var IsAdmin    ; 1 when this account may install for all users
Var GivenDir   ; a folder given by /D=, which every default yields to
Var ModeAll    ; the first page's two choices
Var ModeMine

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

; eSpeak NG (GPL-3.0-or-later) is linked into the engine, so the release as a whole is under the GPL.
!define MUI_LICENSEPAGE_TEXT_TOP "Lirrato is free software under the GNU General Public License, version 3 or later."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "You may use Lirrato freely. The licence sets the terms for copying and changing it; its own code is also under the MIT licence (licenses folder)."
!define MUI_LICENSEPAGE_BUTTON "&Next >"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Lirrato.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Lirrato"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Lirrato"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Lirrato Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION4}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION4}"

; Sets $1 to 1 when the file exists and cannot be opened for writing: a running process holds it.
!macro CheckHeld path
  ${If} ${FileExists} "${path}"
    ClearErrors
    FileOpen $0 "${path}" a
    ${If} ${Errors}
      StrCpy $1 1
    ${Else}
      FileClose $0
    ${EndIf}
  ${EndIf}
!macroend

; The steps the installer and the uninstaller share (the uninstaller's functions carry "un.").
!macro SharedFunctions un
  ; While Lirrato (or any program that loaded the engine) runs from this folder, asks the user
  ; to close it; pushes 1 when they give up, and always in silent mode, where nobody can.
  Function ${un}StillRunning
    ${Do}
      StrCpy $1 0
      !insertmacro CheckHeld "$INSTDIR\Lirrato.exe"
      !insertmacro CheckHeld "$INSTDIR\LirratoSpeech.dll"
      ${If} $1 == 0
        Push 0
        Return
      ${EndIf}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Lirrato is running. Close it, then choose Retry." /SD IDCANCEL IDRETRY retry
      Push 1
      Return
      retry:
    ${Loop}
  FunctionEnd

  ; Unregisters the engine and removes what the installer added, nothing else: a folder is
  ; removed only when it is left empty, and the maker's folder above it only by its name.
  Function ${un}RemoveInstallation
    SetOutPath "$TEMP"  ; a process's current folder cannot be removed
    ${If} $Mode == AllUsers
      ExecWait '${REGSVR32} /u "$INSTDIR\LirratoSpeech.dll"'
    ${Else}
      ExecWait '${REGSVR32} /u /n /i:user "$INSTDIR\LirratoSpeech.dll"'
    ${EndIf}
    !insertmacro RemoveFiles
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    ${GetParent} "$INSTDIR" $0
    ${GetFileName} "$0" $1
    ${If} $1 == "${MAKER}"
      RMDir "$0"
    ${EndIf}
    Delete "$SMPROGRAMS\Lirrato.lnk"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  FunctionEnd
!macroend
!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

; Takes the mode from the stack, with its shell folders and registry root, and the folder to
; offer: an existing installation's, else the mode's own; a folder given by /D= always wins.
Function UseMode
  Pop $Mode
  ${If} $Mode == AllUsers
    SetShellVarContext all
    ReadRegStr $INSTDIR HKLM "${UNINSTALL_KEY}" InstallLocation
    ${If} $INSTDIR == ""
      !if "${ARCH}" == "x86_64"
        StrCpy $INSTDIR "$PROGRAMFILES64\${MAKER}\Lirrato"
      !else
        StrCpy $INSTDIR "$PROGRAMFILES\${MAKER}\Lirrato"
      !endif
    ${EndIf}
  ${Else}
    SetShellVarContext current
    ReadRegStr $INSTDIR HKCU "${UNINSTALL_KEY}" InstallLocation
    ${If} $INSTDIR == ""
      GetKnownFolderPath $INSTDIR {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}  ; the user's programs
      ${If} $INSTDIR == ""
        StrCpy $INSTDIR "$LOCALAPPDATA\Programs"
      ${EndIf}
      StrCpy $INSTDIR "$INSTDIR\${MAKER}\Lirrato"
    ${EndIf}
  ${EndIf}
  ${If} $GivenDir != ""
    StrCpy $INSTDIR $GivenDir
  ${EndIf}
FunctionEnd

Function .onInit
  StrCpy $GivenDir $INSTDIR  ; only /D= sets it this early
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == Admin
    StrCpy $IsAdmin 1
  ${Else}
    StrCpy $IsAdmin 0
  ${EndIf}
  ; An existing installation keeps its mode; otherwise all users when the account may.
  StrCpy $0 CurrentUser
  ${If} $IsAdmin == 1
    StrCpy $0 AllUsers
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" InstallLocation
    ReadRegStr $2 HKCU "${UNINSTALL_KEY}" InstallLocation
    ${If} $1 == ""
    ${AndIf} $2 != ""
      StrCpy $0 CurrentUser
    ${EndIf}
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R1
  ${IfNot} ${Errors}
    StrCpy $0 CurrentUser
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    ${If} $IsAdmin != 1
      MessageBox MB_ICONSTOP "Installing Lirrato for all users needs administrator rights." /SD IDOK
      SetErrorLevel ${EXIT_NEEDS_ADMIN}
      Quit
    ${EndIf}
    StrCpy $0 AllUsers
  ${EndIf}
  Push $0
  Call UseMode
FunctionEnd

Function ModePage
  !insertmacro MUI_HEADER_TEXT "Choose Users" "Install Lirrato for everyone using this computer, or just for you."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 20u 100% 12u "&Anyone who uses this computer (needs administrator rights)"
  Pop $ModeAll
  ${NSD_CreateRadioButton} 0 40u 100% 12u "Only for &me"
  Pop $ModeMine
  ${If} $IsAdmin != 1
    EnableWindow $ModeAll 0
  ${EndIf}
  ${If} $Mode == AllUsers
    ${NSD_Check} $ModeAll
  ${Else}
    ${NSD_Check} $ModeMine
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $ModeAll $0
  ${If} $0 == ${BST_CHECKED}
    Push AllUsers
  ${Else}
    Push CurrentUser
  ${EndIf}
  Call UseMode
FunctionEnd

Section
  Call StillRunning
  Pop $0
  ${If} $0 == 1
    SetErrorLevel ${EXIT_RUNNING}
    Abort "Lirrato is running; nothing was changed."
  ${EndIf}

  !insertmacro InstallFiles
  ; regsvr32 that could not be started leaves $0 as it was (0 from above) and sets only the
  ; error flag: that must count as a failed registration, not as success. Its working folder
  ; is one that always exists and is short, whatever the install folder.
  SetOutPath "$SYSDIR"
  StrCpy $0 "not started"
  ClearErrors
  ${If} $Mode == AllUsers
    ExecWait '${REGSVR32} "$INSTDIR\LirratoSpeech.dll"' $0
  ${Else}
    ExecWait '${REGSVR32} /n /i:user "$INSTDIR\LirratoSpeech.dll"' $0
  ${EndIf}
  ${If} ${Errors}
  ${OrIf} $0 != 0
    MessageBox MB_ICONSTOP "The speech engine could not be registered (regsvr32 ended with code $0).$\r$\nLirrato was not installed." /SD IDOK
    Call RemoveInstallation
    Abort "The speech engine could not be registered; Lirrato was not installed."
  ${EndIf}

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Lirrato.lnk" "$INSTDIR\Lirrato.exe" "" "$INSTDIR\Lirrato.exe" 0
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayName "Lirrato"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" Publisher "${MAKER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\Lirrato.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\Uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoRepair 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

Function un.onInit
  ; The installation is for all users when the machine's list of programs names this folder,
  ; for the current user when the user's list does; an uninstaller anywhere else removes nothing.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" InstallLocation
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" InstallLocation
  ${If} $0 != $INSTDIR
  ${AndIf} $1 != $INSTDIR
    MessageBox MB_ICONSTOP "Lirrato is not installed in $INSTDIR." /SD IDOK
    SetErrorLevel ${EXIT_NOT_INSTALLED}
    Quit
  ${EndIf}
  ${If} $0 == $INSTDIR
    StrCpy $Mode AllUsers
    SetShellVarContext all
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != Admin
      MessageBox MB_ICONSTOP "Removing Lirrato for all users needs administrator rights." /SD IDOK
      SetErrorLevel ${EXIT_NEEDS_ADMIN}
      Quit
    ${EndIf}
  ${Else}
    StrCpy $Mode CurrentUser
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section Uninstall
  Call un.StillRunning
  Pop $0
  ${If} $0 == 1
    SetErrorLevel ${EXIT_RUNNING}
    Abort "Lirrato is running; nothing was removed."
  ${EndIf}
  Call un.RemoveInstallation
SectionEnd
