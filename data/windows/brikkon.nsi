; The Windows installer, built by scripts/windows/dist.sh:
;   makensis -DVERSION=1.0 -DVERSION4=1.0.0.0 -DSTAGE=<folder> -DFILES=<list> -DICON=<.ico>
;            -DOUTFILE=<setup.exe> brikkon.nsi
; STAGE is the folder of what the zip holds; FILES an include file dist.sh writes from it, a line
; `!insertmacro BrikkonFile "<\sub-folder or nothing>" "<name>"` per file. The uninstaller deletes
; exactly those files, never a folder's whole contents: a player may have pointed the installation
; at a folder of their own.
;
; Installs for every user of the machine, into Program Files\Brikkon, with a Start-menu entry and
; an entry in the system's list of programs. The player's options and scores are in
; HKEY_CURRENT_USER\Software\Velmoc\Brikkon: neither installing nor uninstalling touches them.
; /S installs or uninstalls without a window; /D=<folder> (last on the line) installs elsewhere.

!ifndef VERSION | VERSION4 | STAGE | FILES | ICON | OUTFILE
  !error "VERSION, VERSION4, STAGE, FILES, ICON and OUTFILE must be defined (scripts/windows/dist.sh does)"
!endif

; The 32-bit installer stub does not start on a 64-bit system without 32-bit support.
Target amd64-unicode
Unicode true
SetCompressor /SOLID lzma

!define APP "Brikkon"
!define PUBLISHER "Velmoc"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brikkon"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP}"
; A reinstallation goes where the last one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ManifestDPIAware true

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey "ProductName" "${APP}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${APP} ${VERSION} Setup"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 Brikkon developers (MIT licence)"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\brikkon.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${APP}"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README-Windows.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Brikkon"
  SetShellVarContext all
  !macro BrikkonFile SUB NAME
    SetOutPath "$INSTDIR${SUB}"
    File "${STAGE}${SUB}\${NAME}"
  !macroend
  !include "${FILES}"
  !macroundef BrikkonFile
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\brikkon.exe" "" "$INSTDIR\brikkon.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\brikkon.exe$\",0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size the list of programs shows, in KiB.
  SectionGetSize 0 $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${APP}.lnk"
  ; The same list as above, each file deleted by name; then the folders, if they are empty.
  !macro BrikkonFile SUB NAME
    Delete "$INSTDIR${SUB}\${NAME}"
    RMDir "$INSTDIR${SUB}"
  !macroend
  !include "${FILES}"
  !macroundef BrikkonFile
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; HKCU\Software\Velmoc\Brikkon holds the player's scores: it stays.
SectionEnd
