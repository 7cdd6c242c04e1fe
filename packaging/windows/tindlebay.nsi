; The Windows installer, made by scripts/package-windows.sh:
;   makensis -DVERSION=1.0.0 -DOUTFILE=... -DFILES=install.nsh -DREMOVE=uninstall.nsh tindlebay.nsi
; install.nsh and uninstall.nsh list the portable folder's files, so the uninstaller
; removes exactly what was installed; the player's settings in the roaming application
; data folder are the player's and stay.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tindlebay"

Name "Tindlebay"
Caption "Tindlebay ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tindlebay"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Tindlebay"
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\Tindlebay.lnk" "$INSTDIR\tindlebay.exe" "" "$INSTDIR\tindlebay.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tindlebay"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Vantlow"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tindlebay.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  !include "${REMOVE}"
  Delete "$INSTDIR\uninstall.exe"
  ; Not /r: anything the player put in the folder stays, and so does the folder then.
  RMDir "$INSTDIR"

  SetShellVarContext all
  Delete "$SMPROGRAMS\Tindlebay.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
