; Included in the installer's install section: the replay file type, so that a double-click on a
; .kivoreplay file opens it in Kivo's player. SHCTX follows the installer's choice of all users
; (HKLM) or this user (HKCU).
WriteRegStr SHCTX "Software\Classes\.kivoreplay" "" "Omtu.Kivo.Replay"
WriteRegStr SHCTX "Software\Classes\.kivoreplay" "Content Type" "application/x-kivo-replay"
WriteRegStr SHCTX "Software\Classes\Omtu.Kivo.Replay" "" "Kivo replay"
WriteRegStr SHCTX "Software\Classes\Omtu.Kivo.Replay\DefaultIcon" "" "$INSTDIR\kivo.exe,0"
WriteRegStr SHCTX "Software\Classes\Omtu.Kivo.Replay\shell\open\command" "" '"$INSTDIR\kivo.exe" --replay "%1"'
; Explorer shows the new icon and opens with the new command without a new log-on.
System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
