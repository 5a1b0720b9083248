; Included in the uninstaller: removes the replay file type. The ending's key goes only while it
; still names Kivo's type (another program may have taken .kivoreplay over since).
DeleteRegKey SHCTX "Software\Classes\Omtu.Kivo.Replay"
ReadRegStr $0 SHCTX "Software\Classes\.kivoreplay" ""
StrCmp $0 "Omtu.Kivo.Replay" 0 +2
DeleteRegKey SHCTX "Software\Classes\.kivoreplay"
System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
