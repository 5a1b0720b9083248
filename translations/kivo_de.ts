<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CoreText</name>
    <message>
        <source>Kivo V5.2<byte value="xd"/>A two-paddle ball game for the desktop.</source>
        <translation>Kivo V5.2<byte value="xd"/>Ein Ballspiel mit zwei Schlägern für den Desktop.</translation>
    </message>
    <message>
        <source>Are you sure you want to quit to the main menu?</source>
        <translation>Willst du wirklich zum Hauptmenü zurück?</translation>
    </message>
    <message>
        <source>You Won! Game Over.</source>
        <translation>Gewonnen! Spiel vorbei.</translation>
    </message>
    <message>
        <source>You Lost. Game Over.</source>
        <translation>Verloren. Spiel vorbei.</translation>
    </message>
    <message>
        <source>You Won! 7hanks for playing!</source>
        <translation>Gewonnen! 7ausend Dank fürs Spielen!</translation>
    </message>
    <message>
        <source>You Lost. | You Won.<byte value="xd"/>       Game Over</source>
        <translation>Verloren. | Gewonnen.<byte value="xd"/>       Spiel vorbei</translation>
    </message>
    <message>
        <source>You Won. | You Lost.<byte value="xd"/>       Game Over</source>
        <translation>Gewonnen. | Verloren.<byte value="xd"/>       Spiel vorbei</translation>
    </message>
    <message>
        <source>Single player</source>
        <translation>Einzelspieler</translation>
    </message>
    <message>
        <source>Two players</source>
        <translation>Zwei Spieler</translation>
    </message>
    <message>
        <source>Network (host)</source>
        <translation>Netzwerk (Host)</translation>
    </message>
    <message>
        <source>Network (client)</source>
        <translation>Netzwerk (Gast)</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>An unknown error occurred.</source>
        <translation>Ein unbekannter Fehler ist aufgetreten.</translation>
    </message>
</context>
<context>
    <name>HostRow</name>
    <message>
        <source>%1 - %2 (in a match)</source>
        <translation>%1 - %2 (im Spiel)</translation>
    </message>
    <message>
        <source>%1 - %2</source>
        <translation>%1 - %2</translation>
    </message>
</context>
<context>
    <name>LinkWords</name>
    <message>
        <source>RTT %1 ms, jitter %2 ms, slow link</source>
        <translation>RTT %1 ms, Jitter %2 ms, langsam</translation>
    </message>
    <message>
        <source>RTT %1 ms, jitter %2 ms</source>
        <translation>RTT %1 ms, Jitter %2 ms</translation>
    </message>
    <message>
        <source>jitter %1 ms, slow link</source>
        <translation>Jitter %1 ms, langsam</translation>
    </message>
    <message>
        <source>jitter %1 ms</source>
        <translation>Jitter %1 ms</translation>
    </message>
    <message>
        <source>Just before, the round trip took %1 ms with %2 ms of jitter, and the link was slow.</source>
        <translation>Kurz davor dauerte der Hin- und Rückweg %1 ms bei %2 ms Jitter, und die Verbindung war langsam.</translation>
    </message>
    <message>
        <source>Just before, the round trip took %1 ms with %2 ms of jitter.</source>
        <translation>Kurz davor dauerte der Hin- und Rückweg %1 ms bei %2 ms Jitter.</translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter, and the link was slow.</source>
        <translation>Kurz davor kamen die Pakete des anderen Spielers mit %1 ms Jitter, und die Verbindung war langsam.</translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter.</source>
        <translation>Kurz davor kamen die Pakete des anderen Spielers mit %1 ms Jitter.</translation>
    </message>
</context>
<context>
    <name>NetworkPresence</name>
    <message>
        <source>the outside address, for players anywhere</source>
        <translation>die äußere Adresse, für Spieler überall</translation>
    </message>
    <message>
        <source>the IPv6 address, for players anywhere on IPv6</source>
        <translation>die IPv6-Adresse, für Spieler überall über IPv6</translation>
    </message>
    <message>
        <source>this machine&apos;s address, for players on this network</source>
        <translation>die Adresse dieses Rechners, für Spieler in diesem Netz</translation>
    </message>
    <message>
        <source>port %1 needs a privilege</source>
        <translation>Port %1 braucht ein Vorrecht</translation>
    </message>
    <message>
        <source>another program uses port %1</source>
        <translation>ein anderes Programm nutzt Port %1</translation>
    </message>
    <message>
        <source>port %1 cannot be listened on</source>
        <translation>auf Port %1 kann nicht gelauscht werden</translation>
    </message>
    <message>
        <source>Not hosting: %1. Without a chosen port Kivo hosts on %2.</source>
        <translation>Kein Hosting: %1. Ohne gewählten Port hostet Kivo auf %2.</translation>
    </message>
    <message>
        <source>Not hosting: %1.</source>
        <translation>Kein Hosting: %1.</translation>
    </message>
    <message>
        <source>Hosting on port %1: %2, and %3.</source>
        <translation>Hosting auf Port %1: %2, und %3.</translation>
    </message>
    <message>
        <source>Hosting on port %1: %2.</source>
        <translation>Hosting auf Port %1: %2.</translation>
    </message>
    <message>
        <source>Not hosting: %1</source>
        <translation>Kein Hosting: %1</translation>
    </message>
    <message>
        <source>Internet: router not asked</source>
        <translation>Internet: Router nicht gefragt</translation>
    </message>
    <message>
        <source>Internet: open</source>
        <translation>Internet: offen</translation>
    </message>
    <message>
        <source>Internet: open over IPv6</source>
        <translation>Internet: offen über IPv6</translation>
    </message>
    <message>
        <source>Internet: asking the router...</source>
        <translation>Internet: Router wird gefragt...</translation>
    </message>
    <message>
        <source>Internet: closed, another router in front</source>
        <translation>Internet: zu, ein weiterer Router davor</translation>
    </message>
    <message>
        <source>Internet: closed, no router answered</source>
        <translation>Internet: zu, kein Router hat geantwortet</translation>
    </message>
    <message>
        <source>Internet: closed, the router said no</source>
        <translation>Internet: zu, der Router sagte nein</translation>
    </message>
    <message>
        <source>Internet: closed, port used by another machine</source>
        <translation>Internet: zu, Port von anderem Rechner belegt</translation>
    </message>
    <message>
        <source>Internet: closed, the router failed</source>
        <translation>Internet: zu, der Router hat versagt</translation>
    </message>
    <message>
        <source>This network: visible, on port %1</source>
        <translation>Dieses Netz: sichtbar, auf Port %1</translation>
    </message>
    <message>
        <source>This network: hidden, on port %1</source>
        <translation>Dieses Netz: verborgen, auf Port %1</translation>
    </message>
    <message>
        <source>This network: visible to others</source>
        <translation>Dieses Netz: für andere sichtbar</translation>
    </message>
    <message>
        <source>This network: hidden from others</source>
        <translation>Dieses Netz: vor anderen verborgen</translation>
    </message>
</context>
<context>
    <name>RegistryKey</name>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Daten für „%1“ konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Ungültiger Datentyp für „%1“</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>Daten für „%1“ konnten nicht gespeichert werden</translation>
    </message>
</context>
<context>
    <name>ReplayList</name>
    <message>
        <source>Kivo Replays</source>
        <translation>Kivo-Wiederholungen</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Stufe</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Punkte</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Ansehen</translation>
    </message>
    <message>
        <source>Open File...</source>
        <translation>Datei öffnen...</translation>
    </message>
    <message>
        <source>Open Replay</source>
        <translation>Wiederholung öffnen</translation>
    </message>
    <message>
        <source>Kivo replays (*%1);;All files (*)</source>
        <translation>Kivo-Wiederholungen (*%1);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Kept in %1 (the last %2). To share a replay, send its file.</source>
        <translation>Aufbewahrt in %1 (die letzten %2). Um eine Wiederholung zu teilen, schick ihre Datei.</translation>
    </message>
    <message>
        <source>(cannot be played)</source>
        <translation>(nicht abspielbar)</translation>
    </message>
</context>
<context>
    <name>ReplayPlayer</name>
    <message>
        <source>Kivo Replay - %1</source>
        <translation>Kivo-Wiederholung - %1</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Previous Point</source>
        <translation>Voriger Punkt</translation>
    </message>
    <message>
        <source>Next Point</source>
        <translation>Nächster Punkt</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Langsamer</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Schneller</translation>
    </message>
    <message>
        <source>Sound Off</source>
        <translation>Ton aus</translation>
    </message>
    <message>
        <source>Sound On</source>
        <translation>Ton an</translation>
    </message>
    <message>
        <source>This replay ends early: %1.</source>
        <translation>Diese Wiederholung endet vorzeitig: %1.</translation>
    </message>
    <message>
        <source>Score: %1</source>
        <translation>Punkte: %1</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Cannot play %1: %2</source>
        <translation>%1 kann nicht abgespielt werden: %2</translation>
    </message>
</context>
<context>
    <name>RouterWords</name>
    <message>
        <source>The other player should host.</source>
        <translation>Der andere Spieler sollte hosten.</translation>
    </message>
    <message>
        <source>Asking the router to forward port %1 to this machine...</source>
        <translation>Der Router wird gebeten, Port %1 an diesen Rechner weiterzuleiten...</translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4.</source>
        <translation>Spieler draußen erreichen diesen Rechner nicht über IPv4.</translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4; the other player should host, or both use IPv6.</source>
        <translation>Spieler draußen erreichen diesen Rechner nicht über IPv4; der andere Spieler sollte hosten, oder beide nutzen IPv6.</translation>
    </message>
    <message>
        <source>The provider shares the router&apos;s outside address (%1) among its customers.</source>
        <translation>Der Anbieter teilt die äußere Adresse des Routers (%1) unter seinen Kunden auf.</translation>
    </message>
    <message>
        <source>The router&apos;s outside address (%1) is private: another router stands between it and the internet.</source>
        <translation>Die äußere Adresse des Routers (%1) ist privat: ein weiterer Router steht zwischen ihm und dem Internet.</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>The router reports an outside address the internet cannot reach (%1).</source>
        <translation>Der Router meldet eine äußere Adresse, die aus dem Internet nicht erreichbar ist (%1).</translation>
    </message>
    <message>
        <source>Reachable from the internet at %1: give this to the other player.</source>
        <translation>Aus dem Internet erreichbar unter %1: gib das dem anderen Spieler.</translation>
    </message>
    <message>
        <source>(The router&apos;s port %1 goes to another machine.)</source>
        <translation>(Port %1 des Routers geht an einen anderen Rechner.)</translation>
    </message>
    <message>
        <source>(The router would not forward its port %1 here.)</source>
        <translation>(Der Router wollte seinen Port %1 nicht hierher weiterleiten.)</translation>
    </message>
    <message>
        <source>(The UPnP device at %1 forwards it: the default gateway offers no port forwarding.)</source>
        <translation>(Das UPnP-Gerät unter %1 leitet ihn weiter: das Standard-Gateway bietet keine Portweiterleitung.)</translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand.</source>
        <translation>Kein Router hat rechtzeitig geantwortet: Spieler außerhalb dieses Netzes erreichen diesen Rechner nur, wenn Port %1 von Hand an ihn weitergeleitet wird.</translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand, or the other player hosts.</source>
        <translation>Kein Router hat rechtzeitig geantwortet: Spieler außerhalb dieses Netzes erreichen diesen Rechner nur, wenn Port %1 von Hand an ihn weitergeleitet wird, oder der andere Spieler hostet.</translation>
    </message>
    <message>
        <source>NAT-PMP result %1: %2</source>
        <translation>NAT-PMP-Ergebnis %1: %2</translation>
    </message>
    <message>
        <source>UPnP error %1: %2</source>
        <translation>UPnP-Fehler %1: %2</translation>
    </message>
    <message>
        <source>The router refused to forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation>Der Router hat die Weiterleitung von Port %1 abgelehnt (%2): Spieler draußen erreichen diesen Rechner nicht.</translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine; Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation>Der Router leitet Port %1 schon an einen anderen Rechner weiter; Kivo hat das so gelassen. Spieler draußen erreichen jenen Rechner, nicht diesen: starte Kivo mit einem anderen Port (--port), oder lass den anderen Spieler hosten.</translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine (%2); Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation>Der Router leitet Port %1 schon an einen anderen Rechner weiter (%2); Kivo hat das so gelassen. Spieler draußen erreichen jenen Rechner, nicht diesen: starte Kivo mit einem anderen Port (--port), oder lass den anderen Spieler hosten.</translation>
    </message>
    <message>
        <source>The router answered but did not forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation>Der Router hat geantwortet, Port %1 aber nicht weitergeleitet (%2): Spieler draußen erreichen diesen Rechner nicht.</translation>
    </message>
    <message>
        <source>Asking the router to let players outside in to this machine&apos;s IPv6 address %1...</source>
        <translation>Der Router wird gebeten, Spieler von draußen zur IPv6-Adresse %1 dieses Rechners durchzulassen...</translation>
    </message>
    <message>
        <source>Over IPv6, reachable from the internet at %1.</source>
        <translation>Über IPv6 aus dem Internet erreichbar unter %1.</translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which offers no way in to it from outside.</source>
        <translation>Über IPv6 ist dieser Rechner %1, eine Adresse auf der LAN-Seite des Routers, der von draußen keinen Weg hinein bietet.</translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which refused to let players outside in to it (PCP result %2: %3).</source>
        <translation>Über IPv6 ist dieser Rechner %1, eine Adresse auf der LAN-Seite des Routers, der Spieler von draußen nicht hereinlassen wollte (PCP-Ergebnis %2: %3).</translation>
    </message>
</context>
<context>
    <name>SystemWords</name>
    <message>
        <source>Another program may be using that port, or the system may keep ports below 1024 for privileged programs. Start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable), or with neither: Kivo then hosts on port 2323 whenever port 23 cannot be had.</source>
        <translation>Vielleicht belegt ein anderes Programm diesen Port, oder das System hält Ports unter 1024 für privilegierte Programme frei. Starte Kivo mit einem anderen Port (--port N, zum Beispiel --port 2323, oder die Variable KIVO_PORT) oder mit keinem von beiden: Kivo hostet dann auf Port 2323, wann immer Port 23 nicht zu haben ist.</translation>
    </message>
    <message>
        <source>Another program may be using that port, or Windows may keep it for itself (netsh interface ipv4 show excludedportrange protocol=tcp lists those ports). Close that program, or start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable). When Windows Defender Firewall asks whether Kivo may communicate on networks, allow it, or other players cannot connect to you.</source>
        <translation>Vielleicht belegt ein anderes Programm diesen Port, oder Windows hält ihn für sich frei (netsh interface ipv4 show excludedportrange protocol=tcp zeigt diese Ports). Schließe das Programm, oder starte Kivo mit einem anderen Port (--port N, zum Beispiel --port 2323, oder die Variable KIVO_PORT). Wenn die Windows Defender Firewall fragt, ob Kivo in Netzwerken kommunizieren darf, erlaube es, sonst können andere Spieler sich nicht mit dir verbinden.</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Play Single Player Kivo</source>
        <translation>Kivo allein spielen</translation>
    </message>
    <message>
        <source>Play Two Player Kivo</source>
        <translation>Kivo zu zweit spielen</translation>
    </message>
    <message>
        <source>Timid</source>
        <translation>Zaghaft</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Heroic</source>
        <translation>Heldenhaft</translation>
    </message>
    <message>
        <source>Legendary</source>
        <translation>Legendär</translation>
    </message>
    <message>
        <source>Play Two Player Network Kivo</source>
        <translation>Kivo zu zweit im Netz spielen</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Current IP Address: %1</source>
        <translation>Aktuelle IP-Adresse: %1</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting</source>
        <translation>Nichts zu kopieren: Kivo hostet nicht</translation>
    </message>
    <message>
        <source>Copy %1, %2</source>
        <translation>%1 kopieren, %2</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbinde...</translation>
    </message>
    <message>
        <source>Invalid IP Address</source>
        <translation>Ungültige IP-Adresse</translation>
    </message>
    <message>
        <source>Go!</source>
        <translation>Los!</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>The settings window: whether Kivo asks the router to open its port, whether players on this network find this game, and the game&apos;s settings</source>
        <translation>Das Einstellungsfenster: ob Kivo den Router bittet, seinen Port zu öffnen, ob Spieler in diesem Netz dieses Spiel finden, und die Einstellungen des Spiels</translation>
    </message>
    <message>
        <source>Replays</source>
        <translation>Wiederholungen</translation>
    </message>
    <message>
        <source>The matches played on this computer, to watch again</source>
        <translation>Die auf diesem Rechner gespielten Spiele, zum erneuten Ansehen</translation>
    </message>
    <message>
        <source>Details...</source>
        <translation>Details...</translation>
    </message>
    <message>
        <source>Games on this network</source>
        <translation>Spiele in diesem Netz</translation>
    </message>
    <message>
        <source>Recent addresses</source>
        <translation>Letzte Adressen</translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting.</source>
        <translation>Nichts zu kopieren: Kivo hostet nicht.</translation>
    </message>
    <message>
        <source>Copied %1: %2.</source>
        <translation>%1 kopiert: %2.</translation>
    </message>
    <message>
        <source>Kivo does not ask the home router to forward its port: players outside this network reach this machine only if the port is forwarded to it by hand.</source>
        <translation>Kivo bittet den Heimrouter nicht, seinen Port weiterzuleiten: Spieler außerhalb dieses Netzes erreichen diesen Rechner nur, wenn der Port von Hand an ihn weitergeleitet ist.</translation>
    </message>
    <message>
        <source>Kivo answers other Kivo programs on this machine&apos;s networks that look for games: they list this game.</source>
        <translation>Kivo antwortet anderen Kivo-Programmen in den Netzen dieses Rechners, die nach Spielen suchen: sie führen dieses Spiel auf.</translation>
    </message>
    <message>
        <source>Kivo answers nobody on this network who looks for games: players here connect by typing this machine&apos;s address.</source>
        <translation>Kivo antwortet niemandem in diesem Netz, der nach Spielen sucht: Spieler hier verbinden sich, indem sie die Adresse dieses Rechners eintippen.</translation>
    </message>
</context>
<context>
    <name>TForm17</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Points to win.</source>
        <translation>Punkte zum Sieg.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Ball</source>
        <translation>Ball</translation>
    </message>
    <message>
        <source>Trail On</source>
        <translation>Spur an</translation>
    </message>
    <message>
        <source>Trail Length:</source>
        <translation>Spurlänge:</translation>
    </message>
    <message>
        <source>Color: </source>
        <translation>Farbe: </translation>
    </message>
    <message>
        <source>Choose Color</source>
        <translation>Farbe wählen</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Steuerung</translation>
    </message>
    <message>
        <source>Player 1 Up:</source>
        <translation>Spieler 1 hoch:</translation>
    </message>
    <message>
        <source>Player 1 Down:</source>
        <translation>Spieler 1 runter:</translation>
    </message>
    <message>
        <source>Player 2 Up:</source>
        <translation>Spieler 2 hoch:</translation>
    </message>
    <message>
        <source>Player 2 Down:</source>
        <translation>Spieler 2 runter:</translation>
    </message>
    <message>
        <source>P1 uses mouse</source>
        <translation>S1 mit Maus</translation>
    </message>
    <message>
        <source>P2 uses mouse</source>
        <translation>S2 mit Maus</translation>
    </message>
    <message>
        <source>Mouse not used</source>
        <translation>Keine Maus</translation>
    </message>
    <message>
        <source>Open the network port on the router</source>
        <translation>Netzwerkport am Router öffnen</translation>
    </message>
    <message>
        <source>While Kivo listens for network games it asks the home router (NAT-PMP or UPnP) to forward its port to this machine, for an hour at a time, renewed while it runs and removed when it ends.</source>
        <translation>Solange Kivo auf Netzwerkspiele wartet, bittet es den Heimrouter (NAT-PMP oder UPnP), seinen Port an diesen Rechner weiterzuleiten, jeweils für eine Stunde, erneuert solange es läuft und entfernt, wenn es endet.</translation>
    </message>
    <message>
        <source>Let players on this network find this game</source>
        <translation>Spieler in diesem Netz dürfen dieses Spiel finden</translation>
    </message>
    <message>
        <source>While Kivo listens for network games it answers other Kivo programs on this machine&apos;s own networks that look for games (UDP port 28023), with this machine&apos;s name and port and whether a match is on.</source>
        <translation>Solange Kivo auf Netzwerkspiele wartet, antwortet es anderen Kivo-Programmen in den Netzen dieses Rechners, die nach Spielen suchen (UDP-Port 28023), mit dem Namen und Port dieses Rechners und ob gerade gespielt wird.</translation>
    </message>
    <message>
        <source>Gamepads not available</source>
        <translation>Gamepads nicht verfügbar</translation>
    </message>
    <message>
        <source>1 gamepad connected</source>
        <translation>1 Gamepad verbunden</translation>
    </message>
    <message numerus="yes">
        <source>%n gamepads connected</source>
        <translation>
            <numerusform>%n Gamepad verbunden</numerusform>
            <numerusform>%n Gamepads verbunden</numerusform>
        </translation>
    </message>
    <message>
        <source>Kivo was started with --no-port-mapping (or KIVO_NO_PORT_MAPPING=1): the router is not asked.</source>
        <translation>Kivo wurde mit --no-port-mapping (oder KIVO_NO_PORT_MAPPING=1) gestartet: der Router wird nicht gefragt.</translation>
    </message>
    <message>
        <source>Kivo was started with --no-discovery (or KIVO_NO_DISCOVERY=1): it answers nobody looking for games.</source>
        <translation>Kivo wurde mit --no-discovery (oder KIVO_NO_DISCOVERY=1) gestartet: es antwortet niemandem, der nach Spielen sucht.</translation>
    </message>
    <message>
        <source>Network and gamepads</source>
        <translation>Netzwerk und Gamepads</translation>
    </message>
</context>
<context>
    <name>TKivoSocket</name>
    <message>
        <source>Network error: %1</source>
        <translation>Netzwerkfehler: %1</translation>
    </message>
    <message>
        <source>Kivo cannot listen for network games on port %1: %2.<byte value="xd"/>%3<byte value="xd"/>You can still connect to another player.</source>
        <translation>Kivo kann auf Port %1 nicht auf Netzwerkspiele warten: %2.<byte value="xd"/>%3<byte value="xd"/>Du kannst dich trotzdem mit einem anderen Spieler verbinden.</translation>
    </message>
    <message>
        <source>a write to the other player failed: its program stopped reading, so the connection was closed.</source>
        <translation>das Senden an den anderen Spieler ist fehlgeschlagen: sein Programm hat aufgehört zu lesen, daher wurde die Verbindung geschlossen.</translation>
    </message>
    <message>
        <source>the connection to the other player was lost.</source>
        <translation>die Verbindung zum anderen Spieler ist abgebrochen.</translation>
    </message>
    <message>
        <source>the other program closed the connection before the game started (it may be playing a game already). Press Connect to try again.</source>
        <translation>das andere Programm hat die Verbindung vor Spielbeginn geschlossen (vielleicht spielt es schon). Drücke Verbinden, um es noch einmal zu versuchen.</translation>
    </message>
</context>
<context>
    <name>Tfrm</name>
    <message>
        <source>&amp;Save Game</source>
        <translation>&amp;Spiel speichern</translation>
    </message>
    <message>
        <source>&amp;Load Game</source>
        <translation>Spiel &amp;laden</translation>
    </message>
    <message>
        <source>&amp;Pause (p)</source>
        <translation>&amp;Pause (p)</translation>
    </message>
    <message>
        <source>&amp;Resume (p)</source>
        <translation>&amp;Weiter (p)</translation>
    </message>
    <message>
        <source>S&amp;tart (Enter)</source>
        <translation>S&amp;tart (Enter)</translation>
    </message>
    <message>
        <source>S&amp;ettings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>S&amp;ound Off</source>
        <translation>T&amp;on aus</translation>
    </message>
    <message>
        <source>S&amp;ound On</source>
        <translation>T&amp;on an</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
</context>
</TS>
