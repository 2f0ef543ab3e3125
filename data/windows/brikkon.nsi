; The Windows installer, built by scripts/windows/dist.sh:
;   makensis -DVERSION=1.0 -DVERSION4=1.0.0.0 -DSTAGE_X64=<folder> -DFILES_X64=<list>
;            -DSTAGE_X86=<folder> -DFILES_X86=<list> -DICON=<.ico> -DOUTFILE=<setup.exe> brikkon.nsi
; STAGE_X64 and STAGE_X86 are the folders of what the x86_64 and the x86 zips hold; FILES_X64 and
; FILES_X86 include files dist.sh writes from them, a line
; `!insertmacro BrikkonFile "<\sub-folder or nothing>" "<name>"` per file.
;
; The installer is a 32-bit program, so that it starts on every Windows: on 64-bit Windows it
; installs the x86_64 program, on 32-bit Windows the x86 one (same files, same places).
;
; Installs for the player who runs it, without an administrator's rights: into
; %LOCALAPPDATA%\Programs\Brikkon, with a Start-menu entry and an entry in the list of programs
; under HKEY_CURRENT_USER. /ALLUSERS installs for every user of the machine instead, into Program
; Files\Brikkon with the entries under HKEY_LOCAL_MACHINE, and then asks for the administrator's
; consent it needs (the installer starts itself again, elevated). /S installs or uninstalls
; without a window; /D=<folder> (last on the line) installs elsewhere.
;
; The player's options and scores are in HKEY_CURRENT_USER\Software\Velmoc\Brikkon, or in
; Brikkon.reg beside a portable copy's program: neither installing nor uninstalling touches them.
; The files are removed by name, never a folder's whole contents: a player may have pointed the
; installation at a folder of their own.
;
; Exit codes: 0 done, 1 cancelled, 2 failed (NSIS's own), and
!define EXIT_GAME_RUNNING 3  ; the game runs (or its program is in use): nothing was changed
!define EXIT_NOT_ELEVATED 4  ; an installation for every user without the administrator's consent
!define EXIT_LEFT_BEHIND 5   ; the uninstaller could not remove the program: nothing else was removed
; A silent run that stops says why on standard error as well.

!ifndef VERSION | VERSION4 | STAGE_X64 | FILES_X64 | STAGE_X86 | FILES_X86 | ICON | OUTFILE
  !error "VERSION, VERSION4, STAGE_X64, FILES_X64, STAGE_X86, FILES_X86, ICON and OUTFILE must be defined (scripts/windows/dist.sh does)"
!endif

Target x86-unicode
Unicode true
SetCompressor /SOLID lzma

!define APP "Brikkon"
!define PUBLISHER "Velmoc"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brikkon"
; What the running game holds (src/platform/app/backends/windows/RunningMarkWindows.cpp).
!define RUNNING_MARK "Local\Brikkon running"
; The files this installation put in its folder, a line "\<path in the folder>" each: what an
; upgrade removes before it writes its own (so that files the new version no longer ships go),
; and what the uninstaller removes.
!define FILE_LIST "installed-files.txt"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
; No InstallDir: .onInit chooses the folder, unless /D= named one.
RequestExecutionLevel user
ManifestDPIAware true

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey "ProductName" "${APP}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${APP} ${VERSION} Setup"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 Brikkon developers (MIT licence)"

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"
!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start ${APP}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartGame
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README-Windows.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE_X64}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; 1 when installing (or uninstalling) for every user.
Var AllUsers

; What the installer and the uninstaller both do (the uninstaller's functions carry "un.").
!macro SharedFunctions UN

; Stops, changing nothing more: the message on the stack goes to standard error (where a silent
; run's caller reads it) and to the window's log, the exit code is the one given.
Function ${UN}Refuse
  Exch $0  ; the message
  Exch
  Exch $1  ; the exit code
  DetailPrint "$0"
  StrCpy $0 "$0$\r$\n"
  StrLen $2 $0
  System::Call 'kernel32::GetStdHandle(i -12) p .r3'
  System::Call 'kernel32::WriteFile(p r3, m r0, i r2, *i .r4, p 0)'
  SetErrorLevel $1
  Quit
FunctionEnd

; For every user, the program goes where only an administrator may write: a run without those
; rights starts the same program again with the system's consent prompt (the "runas" verb), waits
; for it and ends with its exit code. /RELAUNCHED marks that second run, which never asks again.
Function ${UN}RunElevatedIfNeeded
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    Return
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/RELAUNCHED" $2
  ${IfNot} ${Errors}
    Push ${EXIT_NOT_ELEVATED}
    Push "Installing ${APP} for all users needs an administrator's rights: nothing was changed."
    Call ${UN}Refuse
  ${EndIf}
  ; SHELLEXECUTEINFOW as a 32-bit program lays it out (60 bytes, no padding); 0x40 is
  ; SEE_MASK_NOCLOSEPROCESS, for the process to wait for.
  System::Call '*(i 60, i 0x40, p $HWNDPARENT, w "runas", w "$EXEPATH", w "/RELAUNCHED $1", p 0, i 1, \
                   p 0, p 0, p 0, p 0, i 0, p 0, p 0) p .r2'
  System::Call 'shell32::ShellExecuteExW(p r2) i .r3'
  StrCpy $5 ${EXIT_NOT_ELEVATED}
  ${If} $3 <> 0
    System::Call '*$2(i, i, p, p, p, p, p, i, p, p, p, p, i, p, p .r4)'
    System::Call 'kernel32::WaitForSingleObject(p r4, i -1)'
    System::Call 'kernel32::GetExitCodeProcess(p r4, *i .r5)'
    System::Call 'kernel32::CloseHandle(p r4)'
  ${EndIf}
  System::Free $2
  ${If} $3 == 0
    Push ${EXIT_NOT_ELEVATED}
    Push "Installing ${APP} for all users needs an administrator's consent, which was not given: nothing was changed."
    Call ${UN}Refuse
  ${EndIf}
  SetErrorLevel $5
  Quit
FunctionEnd

; The game must not run while its files are replaced or removed: Windows keeps a running
; program's file from being overwritten, and the uninstaller would leave it behind. The running
; game holds its mark; a copy of the game in another session, or of an older version without the
; mark, shows by its program file, which cannot be opened for writing.
Function ${UN}WaitForGameClosed
  ${Do}
    StrCpy $1 ""
    ; 0x00100000: SYNCHRONIZE, the least that opens it.
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MARK}") p .r0'
    ${If} $0 P<> 0
      System::Call 'kernel32::CloseHandle(p r0)'
      StrCpy $1 "${APP} is running"
    ${ElseIf} ${FileExists} "$INSTDIR\brikkon.exe"
      ClearErrors
      FileOpen $0 "$INSTDIR\brikkon.exe" a
      ${If} ${Errors}
        StrCpy $1 "$INSTDIR\brikkon.exe is in use (${APP} running for another user?)"
      ${Else}
        FileClose $0
      ${EndIf}
    ${EndIf}
    ${If} $1 == ""
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "$1.$\r$\nClose the game, then choose Retry.$\r$\n$\r$\nCancel stops here and changes nothing." \
      /SD IDCANCEL IDRETRY retry
    Push ${EXIT_GAME_RUNNING}
    Push "$1: close the game and try again. Nothing was changed."
    Call ${UN}Refuse
    retry:
  ${Loop}
FunctionEnd

; Removes the files the list of the installation in $INSTDIR names, and their sub-folders once
; empty; then the list. Lines that do not name a file inside the folder are passed over.
Function ${UN}RemoveListedFiles
  ClearErrors
  FileOpen $0 "$INSTDIR\${FILE_LIST}" r
  ${If} ${Errors}
    Return
  ${EndIf}
  ${Do}
    ClearErrors
    FileRead $0 $1
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    ; Without its line end.
    ${Do}
      StrCpy $2 $1 1 -1
      ${If} $2 != "$\r"
      ${AndIf} $2 != "$\n"
        ${Break}
      ${EndIf}
      StrCpy $1 $1 -1
    ${Loop}
    ; Only "\name" or "\sub\name": no "..", no drive, nothing outside the folder.
    StrCpy $2 $1 1
    ${If} $2 != "\"
      ${Continue}
    ${EndIf}
    StrCpy $3 0
    StrCpy $4 1
    ${Do}
      StrCpy $2 $1 2 $3
      ${If} $2 == ""
        ${Break}
      ${EndIf}
      StrCpy $5 $2 1
      ${If} $2 == ".."
      ${OrIf} $5 == ":"
        StrCpy $4 0
        ${Break}
      ${EndIf}
      IntOp $3 $3 + 1
    ${Loop}
    ${If} $4 == 1
      Delete "$INSTDIR$1"
      ${GetParent} "$INSTDIR$1" $2
      ${If} $2 != "$INSTDIR"
        RMDir $2
      ${EndIf}
    ${EndIf}
  ${Loop}
  FileClose $0
  Delete "$INSTDIR\${FILE_LIST}"
FunctionEnd

; The installation's kind, from /ALLUSERS or, for the uninstaller, from where the installation
; for every user is: the registry's and the shell's folders follow it (SHCTX below is HKLM or
; HKCU by it).
Function ${UN}ChooseKind
  ; The 32-bit installer on 64-bit Windows: the entries go where the 64-bit system keeps its own,
  ; not into the 32-bit programs' view.
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ${If} $AllUsers == 1
    SetShellVarContext all
    Call ${UN}RunElevatedIfNeeded
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

!macroend
!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

Function .onInit
  StrCpy $AllUsers 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ALLUSERS" $1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  Call ChooseKind
  ; /D= names the folder; else where the last installation of this kind went; else the default.
  ${If} $INSTDIR == ""
    ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $INSTDIR == ""
  ${AndIf} $AllUsers == 1
    StrCpy $INSTDIR "$PROGRAMFILES64\${APP}"
  ${ElseIf} $INSTDIR == ""
    ; Windows' own folder for a user's programs (FOLDERID_UserProgramFiles).
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${APP}"
  ${EndIf}
FunctionEnd

; The finish page's "Start Brikkon": the game runs as the player who is signed in, never with the
; administrator's rights an installation for every user runs with (its scores would go to that
; administrator's registry). Then the desktop's shell, which runs as that player, starts it.
Function StartGame
  ${If} $AllUsers == 1
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\brikkon.exe"'
  ${Else}
    Exec '"$INSTDIR\brikkon.exe"'
  ${EndIf}
FunctionEnd

Section "Brikkon"
  Call WaitForGameClosed
  ; An upgrade: what the earlier version installed goes first, so that files this version no
  ; longer ships do not stay; the player's own files in the folder (Brikkon.reg) stay.
  Call RemoveListedFiles
  SetOutPath "$INSTDIR"
  FileOpen $9 "$INSTDIR\${FILE_LIST}" w
  !macro BrikkonFile SUB NAME
    SetOutPath "$INSTDIR${SUB}"
    File "${STAGE}${SUB}\${NAME}"
    FileWrite $9 "${SUB}\${NAME}$\r$\n"
  !macroend
  ; The program for the Windows that runs the installer.
  ${If} ${RunningX64}
    !define STAGE "${STAGE_X64}"
    !include "${FILES_X64}"
    !undef STAGE
  ${Else}
    !define STAGE "${STAGE_X86}"
    !include "${FILES_X86}"
    !undef STAGE
  ${EndIf}
  !macroundef BrikkonFile
  FileClose $9
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\brikkon.exe" "" "$INSTDIR\brikkon.exe" 0

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\brikkon.exe$\",0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size the list of programs shows, in KiB: what was installed (the section holds both
  ; programs).
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  StrCpy $AllUsers 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ALLUSERS" $1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  ; The installation for every user is the one whose folder this uninstaller belongs to.
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 != ""
  ${AndIf} $1 == $INSTDIR
    StrCpy $AllUsers 1
  ${EndIf}
  Call un.ChooseKind
FunctionEnd

Section "Uninstall"
  Call un.WaitForGameClosed
  ; The program first: while it cannot be removed, nothing else is, and the uninstaller does not
  ; say it is done.
  Delete "$INSTDIR\brikkon.exe"
  ${If} ${FileExists} "$INSTDIR\brikkon.exe"
    Push ${EXIT_LEFT_BEHIND}
    Push "$INSTDIR\brikkon.exe could not be removed (is it in use?): ${APP} is still installed."
    Call un.Refuse
  ${EndIf}
  Call un.RemoveListedFiles
  ; The files this version ships, each by name, for an installation without a list (the x86
  ; program's folder holds the same names).
  !macro BrikkonFile SUB NAME
    Delete "$INSTDIR${SUB}\${NAME}"
    RMDir "$INSTDIR${SUB}"
  !macroend
  !include "${FILES_X64}"
  !macroundef BrikkonFile
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: a portable copy's Brikkon.reg, or a player's own files, keep the folder.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APP}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; HKCU\Software\Velmoc\Brikkon holds the player's scores: it stays.
SectionEnd
