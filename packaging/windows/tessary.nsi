; The installer for Windows players, built by the target package_windows_installer:
;   makensis -DVERSION=1.00 -DVERSION_QUAD=1.0.0.0 -DBIN_DIR=<folder of tessary.exe> -DICON=<tessary.ico>
;            -DOUTFILE=<setup.exe> tessary.nsi
;
; By default it installs for the current user, without administrator rights, into the user's
; own programs folder (%LOCALAPPDATA%\Programs\Tessary), where the player may edit data.txt. A
; player who runs it as an administrator may choose an install for all users into Program Files
; instead (/AllUsers on the command line), which then needs an administrator to uninstall it: started
; without one, as Apps and Features starts it, the uninstaller asks Windows for one and runs again.
; /S installs silently.
;
; It writes tessary.exe, the three wave files, data.txt, the uninstaller, a Start-menu shortcut
; and the entry in Apps and Features, and the uninstaller removes exactly those. A data.txt that
; differs from the sample list is the player's: neither a reinstall nor the uninstaller touch it.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

!define PRODUCT "Tessary"
!define PUBLISHER "Tessary maintainers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessary"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion ${VERSION_QUAD}
VIFileVersion ${VERSION_QUAD}
VIAddVersionKey /LANG=1033 ProductName "${PRODUCT}"
VIAddVersionKey /LANG=1033 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileDescription "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=1033 LegalCopyright "Copyright (c) 2026 ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

Var IsAdmin      ; 1 where the player has the rights to install for all users
Var AllUsers     ; 1 for an install for all users
Var ChosenDir    ; the folder given with /D=, which no mode overrides
Var ForMe        ; the radio buttons of the mode page
Var ForAll

Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; Sets $IsAdmin to 1 when the installer runs with administrator rights: elevated, where Windows
; asks for that, and not merely run by a member of the administrators. A process whose token is the
; limited half of an administrator's (TokenElevationTypeLimited) has no such rights, whatever
; IsUserAnAdmin makes of its groups.
!macro CHECK_ADMIN UN
Function ${UN}CheckAdmin
    StrCpy $IsAdmin 0
    System::Call 'shell32::IsUserAnAdmin() i .r0'
    ${If} $0 <> 0
        StrCpy $IsAdmin 1
        StrCpy $2 0
        ; TOKEN_QUERY 8; TokenElevationType 18
        System::Call 'advapi32::OpenProcessToken(p -1, i 8, *p .r1) i .r0'
        ${If} $0 <> 0
            System::Call 'advapi32::GetTokenInformation(p r1, i 18, *i .r2, i 4, *i .r3) i .r0'
            System::Call 'kernel32::CloseHandle(p r1)'
        ${EndIf}
        ${If} $2 == 3  ; TokenElevationTypeLimited
            StrCpy $IsAdmin 0
        ${EndIf}
    ${EndIf}
FunctionEnd
!macroend
!insertmacro CHECK_ADMIN ""
!insertmacro CHECK_ADMIN "un."

; The shell folders and registry root of the mode, and its folder: where the game is installed
; already, or the mode's own programs folder.
Function UseMode
    ${If} $AllUsers == 1
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
    ${If} $ChosenDir != ""
        StrCpy $INSTDIR $ChosenDir
        Return
    ${EndIf}
    ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" InstallLocation
    ${If} $INSTDIR != ""
        Return
    ${EndIf}
    ${If} $AllUsers == 1
        StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
        GetKnownFolderPath $INSTDIR {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}  ; FOLDERID_UserProgramFiles
        ${If} $INSTDIR == ""
            StrCpy $INSTDIR "$LOCALAPPDATA\Programs"
        ${EndIf}
        StrCpy $INSTDIR "$INSTDIR\${PRODUCT}"
    ${EndIf}
FunctionEnd

Function .onInit
    StrCpy $ChosenDir $INSTDIR
    Call CheckAdmin

    ; For the current user, unless asked otherwise or upgrading an install for all users.
    StrCpy $AllUsers 0
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/AllUsers" $1
    ${IfNot} ${Errors}
        ${If} $IsAdmin == 0
            MessageBox MB_OK|MB_ICONSTOP "Installing ${PRODUCT} for all users needs administrator rights." /SD IDOK
            SetErrorLevel 5  ; ERROR_ACCESS_DENIED
            Quit
        ${EndIf}
        StrCpy $AllUsers 1
    ${ElseIf} $IsAdmin == 1
        ReadRegStr $1 HKCU "${UNINSTALL_KEY}" InstallLocation
        ReadRegStr $2 HKLM "${UNINSTALL_KEY}" InstallLocation
        ${If} $1 == ""
        ${AndIf} $2 != ""
            StrCpy $AllUsers 1
        ${EndIf}
    ${EndIf}
    Call UseMode
FunctionEnd

; Offered only to a player with administrator rights: for me, or for everyone.
Function ModePage
    ${If} $IsAdmin == 0
        Abort
    ${EndIf}
    !insertmacro MUI_HEADER_TEXT "Choose Users" "Choose for whom to install ${PRODUCT}."
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 24u "Installed just for you, ${PRODUCT} needs no administrator rights, and you may edit its list of names, data.txt, yourself. $(^ClickNext)"
    Pop $0
    ${NSD_CreateRadioButton} 10u 34u -10u 12u "Just for &me"
    Pop $ForMe
    ${NSD_CreateRadioButton} 10u 50u -10u 12u "For &anyone who uses this computer"
    Pop $ForAll
    ${If} $AllUsers == 1
        ${NSD_Check} $ForAll
    ${Else}
        ${NSD_Check} $ForMe
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function ModePageLeave
    ${NSD_GetState} $ForAll $AllUsers
    ${If} $AllUsers == ${BST_CHECKED}
        StrCpy $AllUsers 1
    ${Else}
        StrCpy $AllUsers 0
    ${EndIf}
    Call UseMode
FunctionEnd

Section
    SetOutPath $INSTDIR
    File "${BIN_DIR}\tessary.exe"
    File "${BIN_DIR}\CHIMES.WAV"
    File "${BIN_DIR}\EXPLODE.WAV"
    File "${BIN_DIR}\HORN1.WAV"
    ; The sample list goes in only where the player has none.
    SetOverwrite off
    File "${BIN_DIR}\data.txt"
    SetOverwrite on
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tessary.exe" "" "$INSTDIR\tessary.exe" 0

    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayName "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\tessary.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" EstimatedSize $0
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoModify 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoRepair 1
SectionEnd

; The uninstaller lies in the folder it removes; the mode is the one whose entry names that folder.
; It runs from a copy of itself in the temporary folder, started with _?=<folder>.
Function un.onInit
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" InstallLocation
    ${If} $0 == $INSTDIR
        Call un.CheckAdmin
        ${If} $IsAdmin == 0
            Call un.RunElevated
        ${EndIf}
        SetShellVarContext all
    ${Else}
        SetShellVarContext current
    ${EndIf}
FunctionEnd

; For an install for all users, started without administrator rights: asks Windows for them (the
; "runas" verb, which shows the elevation prompt) and runs this copy again with them, on the same
; folder and options, then ends, with success once that run has removed the install. /Elevated
; marks the second run, which never asks again. Refused or failed, it says what is needed.
Function un.RunElevated
    ${GetParameters} $1
    ClearErrors
    ${GetOptions} $1 "/Elevated" $2
    ${If} ${Errors}
        ClearErrors
        ExecShellWait "runas" "$EXEPATH" "$1 /Elevated _?=$INSTDIR"
        ${IfNot} ${Errors}
            ReadRegStr $0 HKLM "${UNINSTALL_KEY}" InstallLocation
            ${If} $0 != $INSTDIR
                SetErrorLevel 0
                Quit
            ${EndIf}
        ${EndIf}
    ${EndIf}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} is installed for all users: uninstalling it needs administrator rights." /SD IDOK
    SetErrorLevel 5  ; ERROR_ACCESS_DENIED
    Quit
FunctionEnd

; Sets $0 to 1 when the files $1 and $2 hold the same bytes, else to 0.
Function un.SameBytes
    StrCpy $0 0
    ClearErrors
    FileOpen $3 $1 r
    FileOpen $4 $2 r
    ${IfNot} ${Errors}
        ${Do}
            FileReadByte $3 $5
            ${If} ${Errors}
                ClearErrors
                FileReadByte $4 $6
                ${IfThen} ${Errors} ${|} StrCpy $0 1 ${|}  ; both ended together
                ${Break}
            ${EndIf}
            FileReadByte $4 $6
            ${If} ${Errors}
            ${OrIf} $5 != $6
                ${Break}
            ${EndIf}
        ${Loop}
    ${EndIf}
    FileClose $3
    FileClose $4
FunctionEnd

Section Uninstall
    ; Not while the game runs: Windows keeps its executable, which would stay behind with nothing
    ; left to remove it.
retry:
    ClearErrors
    Delete "$INSTDIR\tessary.exe"
    ${If} ${Errors}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running. Close it, then choose Retry." \
            /SD IDCANCEL IDRETRY retry
        SetErrorLevel 32  ; ERROR_SHARING_VIOLATION
        Abort "${PRODUCT} is running: nothing was removed."
    ${EndIf}
    Delete "$INSTDIR\CHIMES.WAV"
    Delete "$INSTDIR\EXPLODE.WAV"
    Delete "$INSTDIR\HORN1.WAV"
    ; data.txt goes only while it is still the sample list.
    InitPluginsDir
    File "/oname=$PLUGINSDIR\sample.txt" "${BIN_DIR}\data.txt"
    StrCpy $1 "$INSTDIR\data.txt"
    StrCpy $2 "$PLUGINSDIR\sample.txt"
    Call un.SameBytes
    ${If} $0 == 1
        Delete "$INSTDIR\data.txt"
    ${EndIf}
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"  ; only when empty: the player's own files stay

    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
