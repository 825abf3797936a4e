; Whether Kestrum or Vardel runs: included by the installer (and so its
; uninstaller) and by Uninstall.exe, the front of the uninstaller.

; The prefix of the programs' mutexes (formkit/running.h).
!define MUTEX_PREFIX "KestrumVardel."

; $R0: "Kestrum" or "Vardel" when that program runs, else as it was: it holds
; its mutex (in this session or, another user's, globally), or its exe in the
; folder ${folder}\bin cannot be opened for writing (a program of a version
; without the mutex, still running). Uses $R7 and $R8.
!macro FIND_RUNNING program folder
  ${If} $R0 == ""
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\${MUTEX_PREFIX}${program}") p.R7'
    ${If} $R7 == 0
      ; Another user's mutex exists but may be closed to us: access denied (5).
      System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Global\${MUTEX_PREFIX}${program}") p.R7 ?e'
      Pop $R8
      ${If} $R8 == 5
        StrCpy $R0 "${program}"
      ${EndIf}
    ${EndIf}
    ${If} $R7 != 0
      System::Call 'kernel32::CloseHandle(p R7)'
      StrCpy $R0 "${program}"
    ${EndIf}
  ${EndIf}
  ${If} $R0 == ""
  ${AndIf} ${FileExists} "${folder}\bin\${program}.exe"
    ClearErrors
    FileOpen $R7 "${folder}\bin\${program}.exe" a
    ${If} ${Errors}
      StrCpy $R0 "${program}"
    ${Else}
      FileClose $R7
    ${EndIf}
  ${EndIf}
!macroend
