<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>CoreText</name>
    <message>
        <source>Kivo V5.2<byte value="xd"/>A two-paddle ball game for the desktop.</source>
        <translation>Kivo V5.2<byte value="xd"/>Un gioco di palla a due racchette per il desktop.</translation>
    </message>
    <message>
        <source>Are you sure you want to quit to the main menu?</source>
        <translation>Vuoi davvero tornare al menu principale?</translation>
    </message>
    <message>
        <source>You Won! Game Over.</source>
        <translation>Hai vinto! Partita finita.</translation>
    </message>
    <message>
        <source>You Lost. Game Over.</source>
        <translation>Hai perso. Partita finita.</translation>
    </message>
    <message>
        <source>You Won! 7hanks for playing!</source>
        <translation>Hai vinto! 7ante grazie per aver giocato!</translation>
    </message>
    <message>
        <source>You Lost. | You Won.<byte value="xd"/>       Game Over</source>
        <translation>Hai perso. | Hai vinto.<byte value="xd"/>       Partita finita</translation>
    </message>
    <message>
        <source>You Won. | You Lost.<byte value="xd"/>       Game Over</source>
        <translation>Hai vinto. | Hai perso.<byte value="xd"/>       Partita finita</translation>
    </message>
    <message>
        <source>Single player</source>
        <translation>Giocatore singolo</translation>
    </message>
    <message>
        <source>Two players</source>
        <translation>Due giocatori</translation>
    </message>
    <message>
        <source>Network (host)</source>
        <translation>Rete (host)</translation>
    </message>
    <message>
        <source>Network (client)</source>
        <translation>Rete (ospite)</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Sconosciuto</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>An unknown error occurred.</source>
        <translation>Si è verificato un errore sconosciuto.</translation>
    </message>
</context>
<context>
    <name>HostRow</name>
    <message>
        <source>%1 - %2 (in a match)</source>
        <translation>%1 - %2 (in partita)</translation>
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
        <translation>RTT %1 ms, jitter %2 ms, lento</translation>
    </message>
    <message>
        <source>RTT %1 ms, jitter %2 ms</source>
        <translation>RTT %1 ms, jitter %2 ms</translation>
    </message>
    <message>
        <source>jitter %1 ms, slow link</source>
        <translation>jitter %1 ms, lento</translation>
    </message>
    <message>
        <source>jitter %1 ms</source>
        <translation>jitter %1 ms</translation>
    </message>
    <message>
        <source>Just before, the round trip took %1 ms with %2 ms of jitter, and the link was slow.</source>
        <translation>Poco prima, l&apos;andata e ritorno richiedeva %1 ms con %2 ms di jitter, e il collegamento era lento.</translation>
    </message>
    <message>
        <source>Just before, the round trip took %1 ms with %2 ms of jitter.</source>
        <translation>Poco prima, l&apos;andata e ritorno richiedeva %1 ms con %2 ms di jitter.</translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter, and the link was slow.</source>
        <translation>Poco prima, i pacchetti dell&apos;altro giocatore arrivavano con %1 ms di jitter, e il collegamento era lento.</translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter.</source>
        <translation>Poco prima, i pacchetti dell&apos;altro giocatore arrivavano con %1 ms di jitter.</translation>
    </message>
</context>
<context>
    <name>NetworkPresence</name>
    <message>
        <source>the outside address, for players anywhere</source>
        <translation>l&apos;indirizzo esterno, per giocatori ovunque</translation>
    </message>
    <message>
        <source>the IPv6 address, for players anywhere on IPv6</source>
        <translation>l&apos;indirizzo IPv6, per giocatori ovunque su IPv6</translation>
    </message>
    <message>
        <source>this machine&apos;s address, for players on this network</source>
        <translation>l&apos;indirizzo di questo computer, per i giocatori di questa rete</translation>
    </message>
    <message>
        <source>port %1 needs a privilege</source>
        <translation>la porta %1 richiede un privilegio</translation>
    </message>
    <message>
        <source>another program uses port %1</source>
        <translation>un altro programma usa la porta %1</translation>
    </message>
    <message>
        <source>port %1 cannot be listened on</source>
        <translation>impossibile ascoltare sulla porta %1</translation>
    </message>
    <message>
        <source>Not hosting: %1. Without a chosen port Kivo hosts on %2.</source>
        <translation>Non ospita: %1. Senza una porta scelta Kivo ospita sulla %2.</translation>
    </message>
    <message>
        <source>Not hosting: %1.</source>
        <translation>Non ospita: %1.</translation>
    </message>
    <message>
        <source>Hosting on port %1: %2, and %3.</source>
        <translation>Ospita sulla porta %1: %2, e %3.</translation>
    </message>
    <message>
        <source>Hosting on port %1: %2.</source>
        <translation>Ospita sulla porta %1: %2.</translation>
    </message>
    <message>
        <source>Not hosting: %1</source>
        <translation>Non ospita: %1</translation>
    </message>
    <message>
        <source>Internet: router not asked</source>
        <translation>Internet: router non interpellato</translation>
    </message>
    <message>
        <source>Internet: open</source>
        <translation>Internet: aperto</translation>
    </message>
    <message>
        <source>Internet: open over IPv6</source>
        <translation>Internet: aperto via IPv6</translation>
    </message>
    <message>
        <source>Internet: asking the router...</source>
        <translation>Internet: richiesta al router...</translation>
    </message>
    <message>
        <source>Internet: closed, another router in front</source>
        <translation>Internet: chiuso, un altro router davanti</translation>
    </message>
    <message>
        <source>Internet: closed, no router answered</source>
        <translation>Internet: chiuso, nessun router ha risposto</translation>
    </message>
    <message>
        <source>Internet: closed, the router said no</source>
        <translation>Internet: chiuso, il router ha detto no</translation>
    </message>
    <message>
        <source>Internet: closed, port used by another machine</source>
        <translation>Internet: chiuso, porta usata da un altro computer</translation>
    </message>
    <message>
        <source>Internet: closed, the router failed</source>
        <translation>Internet: chiuso, il router ha fallito</translation>
    </message>
    <message>
        <source>This network: visible, on port %1</source>
        <translation>Questa rete: visibile, sulla porta %1</translation>
    </message>
    <message>
        <source>This network: hidden, on port %1</source>
        <translation>Questa rete: nascosto, sulla porta %1</translation>
    </message>
    <message>
        <source>This network: visible to others</source>
        <translation>Questa rete: visibile agli altri</translation>
    </message>
    <message>
        <source>This network: hidden from others</source>
        <translation>Questa rete: nascosto agli altri</translation>
    </message>
</context>
<context>
    <name>RegistryKey</name>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Impossibile leggere i dati di «%1»</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Tipo di dati non valido per «%1»</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>Impossibile salvare i dati di «%1»</translation>
    </message>
</context>
<context>
    <name>ReplayList</name>
    <message>
        <source>Kivo Replays</source>
        <translation>Replay di Kivo</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modalità</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Livello</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Punteggio</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Durata</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Guarda</translation>
    </message>
    <message>
        <source>Open File...</source>
        <translation>Apri file...</translation>
    </message>
    <message>
        <source>Open Replay</source>
        <translation>Apri replay</translation>
    </message>
    <message>
        <source>Kivo replays (*%1);;All files (*)</source>
        <translation>Replay di Kivo (*%1);;Tutti i file (*)</translation>
    </message>
    <message>
        <source>Kept in %1 (the last %2). To share a replay, send its file.</source>
        <translation>Conservati in %1 (gli ultimi %2). Per condividere un replay, invia il suo file.</translation>
    </message>
    <message>
        <source>(cannot be played)</source>
        <translation>(non riproducibile)</translation>
    </message>
</context>
<context>
    <name>ReplayPlayer</name>
    <message>
        <source>Kivo Replay - %1</source>
        <translation>Replay di Kivo - %1</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Previous Point</source>
        <translation>Punto precedente</translation>
    </message>
    <message>
        <source>Next Point</source>
        <translation>Punto successivo</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Più lento</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Più veloce</translation>
    </message>
    <message>
        <source>Sound Off</source>
        <translation>Audio no</translation>
    </message>
    <message>
        <source>Sound On</source>
        <translation>Audio sì</translation>
    </message>
    <message>
        <source>This replay ends early: %1.</source>
        <translation>Questo replay finisce prima: %1.</translation>
    </message>
    <message>
        <source>Score: %1</source>
        <translation>Punteggio: %1</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Riproduci</translation>
    </message>
    <message>
        <source>Cannot play %1: %2</source>
        <translation>Impossibile riprodurre %1: %2</translation>
    </message>
</context>
<context>
    <name>RouterWords</name>
    <message>
        <source>The other player should host.</source>
        <translation>Dovrebbe ospitare l&apos;altro giocatore.</translation>
    </message>
    <message>
        <source>Asking the router to forward port %1 to this machine...</source>
        <translation>Richiesta al router di inoltrare la porta %1 a questo computer...</translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4.</source>
        <translation>I giocatori esterni non possono raggiungere questo computer via IPv4.</translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4; the other player should host, or both use IPv6.</source>
        <translation>I giocatori esterni non possono raggiungere questo computer via IPv4; dovrebbe ospitare l&apos;altro giocatore, oppure usate entrambi IPv6.</translation>
    </message>
    <message>
        <source>The provider shares the router&apos;s outside address (%1) among its customers.</source>
        <translation>Il provider condivide l&apos;indirizzo esterno del router (%1) tra i suoi clienti.</translation>
    </message>
    <message>
        <source>The router&apos;s outside address (%1) is private: another router stands between it and the internet.</source>
        <translation>L&apos;indirizzo esterno del router (%1) è privato: un altro router sta tra lui e internet.</translation>
    </message>
    <message>
        <source>none</source>
        <translation>nessuno</translation>
    </message>
    <message>
        <source>The router reports an outside address the internet cannot reach (%1).</source>
        <translation>Il router indica un indirizzo esterno che internet non può raggiungere (%1).</translation>
    </message>
    <message>
        <source>Reachable from the internet at %1: give this to the other player.</source>
        <translation>Raggiungibile da internet su %1: dallo all&apos;altro giocatore.</translation>
    </message>
    <message>
        <source>(The router&apos;s port %1 goes to another machine.)</source>
        <translation>(La porta %1 del router va a un altro computer.)</translation>
    </message>
    <message>
        <source>(The router would not forward its port %1 here.)</source>
        <translation>(Il router non ha voluto inoltrare qui la sua porta %1.)</translation>
    </message>
    <message>
        <source>(The UPnP device at %1 forwards it: the default gateway offers no port forwarding.)</source>
        <translation>(Lo inoltra il dispositivo UPnP su %1: il gateway predefinito non offre l&apos;inoltro delle porte.)</translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand.</source>
        <translation>Nessun router ha risposto in tempo: i giocatori fuori da questa rete non possono raggiungere questo computer a meno che la porta %1 non venga inoltrata a mano.</translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand, or the other player hosts.</source>
        <translation>Nessun router ha risposto in tempo: i giocatori fuori da questa rete non possono raggiungere questo computer a meno che la porta %1 non venga inoltrata a mano, oppure ospita l&apos;altro giocatore.</translation>
    </message>
    <message>
        <source>NAT-PMP result %1: %2</source>
        <translation>risultato NAT-PMP %1: %2</translation>
    </message>
    <message>
        <source>UPnP error %1: %2</source>
        <translation>errore UPnP %1: %2</translation>
    </message>
    <message>
        <source>The router refused to forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation>Il router ha rifiutato di inoltrare la porta %1 (%2): i giocatori esterni non possono raggiungere questo computer.</translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine; Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation>Il router inoltra già la porta %1 a un altro computer; Kivo l&apos;ha lasciata stare. I giocatori esterni raggiungono quel computer, non questo: avvia Kivo con un&apos;altra porta (--port), oppure lascia ospitare l&apos;altro giocatore.</translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine (%2); Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation>Il router inoltra già la porta %1 a un altro computer (%2); Kivo l&apos;ha lasciata stare. I giocatori esterni raggiungono quel computer, non questo: avvia Kivo con un&apos;altra porta (--port), oppure lascia ospitare l&apos;altro giocatore.</translation>
    </message>
    <message>
        <source>The router answered but did not forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation>Il router ha risposto ma non ha inoltrato la porta %1 (%2): i giocatori esterni non possono raggiungere questo computer.</translation>
    </message>
    <message>
        <source>Asking the router to let players outside in to this machine&apos;s IPv6 address %1...</source>
        <translation>Richiesta al router di far entrare i giocatori esterni all&apos;indirizzo IPv6 %1 di questo computer...</translation>
    </message>
    <message>
        <source>Over IPv6, reachable from the internet at %1.</source>
        <translation>Via IPv6, raggiungibile da internet su %1.</translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which offers no way in to it from outside.</source>
        <translation>Via IPv6 questo computer è %1, un indirizzo sul lato LAN del router, che non offre alcun accesso dall&apos;esterno.</translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which refused to let players outside in to it (PCP result %2: %3).</source>
        <translation>Via IPv6 questo computer è %1, un indirizzo sul lato LAN del router, che ha rifiutato di far entrare i giocatori esterni (risultato PCP %2: %3).</translation>
    </message>
</context>
<context>
    <name>SystemWords</name>
    <message>
        <source>Another program may be using that port, or the system may keep ports below 1024 for privileged programs. Start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable), or with neither: Kivo then hosts on port 2323 whenever port 23 cannot be had.</source>
        <translation>Forse un altro programma usa quella porta, oppure il sistema riserva le porte sotto 1024 ai programmi privilegiati. Avvia Kivo con un&apos;altra porta (--port N, per esempio --port 2323, o la variabile KIVO_PORT), oppure senza nessuna delle due: Kivo ospita allora sulla porta 2323 ogni volta che la 23 non è disponibile.</translation>
    </message>
    <message>
        <source>Another program may be using that port, or Windows may keep it for itself (netsh interface ipv4 show excludedportrange protocol=tcp lists those ports). Close that program, or start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable). When Windows Defender Firewall asks whether Kivo may communicate on networks, allow it, or other players cannot connect to you.</source>
        <translation>Forse un altro programma usa quella porta, oppure Windows la tiene per sé (netsh interface ipv4 show excludedportrange protocol=tcp elenca quelle porte). Chiudi quel programma, oppure avvia Kivo con un&apos;altra porta (--port N, per esempio --port 2323, o la variabile KIVO_PORT). Quando Windows Defender Firewall chiede se Kivo può comunicare sulle reti, consentilo, altrimenti gli altri giocatori non potranno connettersi a te.</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Play Single Player Kivo</source>
        <translation>Gioca a Kivo da solo</translation>
    </message>
    <message>
        <source>Play Two Player Kivo</source>
        <translation>Gioca a Kivo in due</translation>
    </message>
    <message>
        <source>Timid</source>
        <translation>Timido</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Heroic</source>
        <translation>Eroico</translation>
    </message>
    <message>
        <source>Legendary</source>
        <translation>Leggendario</translation>
    </message>
    <message>
        <source>Play Two Player Network Kivo</source>
        <translation>Gioca a Kivo in due in rete</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connetti</translation>
    </message>
    <message>
        <source>Current IP Address: %1</source>
        <translation>Indirizzo IP attuale: %1</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Sconosciuto</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copia</translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting</source>
        <translation>Niente da copiare: Kivo non sta ospitando</translation>
    </message>
    <message>
        <source>Copy %1, %2</source>
        <translation>Copia %1, %2</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connessione...</translation>
    </message>
    <message>
        <source>Invalid IP Address</source>
        <translation>Indirizzo IP non valido</translation>
    </message>
    <message>
        <source>Go!</source>
        <translation>Via!</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Impostazioni...</translation>
    </message>
    <message>
        <source>The settings window: whether Kivo asks the router to open its port, whether players on this network find this game, and the game&apos;s settings</source>
        <translation>La finestra delle impostazioni: se Kivo chiede al router di aprire la sua porta, se i giocatori di questa rete trovano questa partita, e le impostazioni del gioco</translation>
    </message>
    <message>
        <source>Replays</source>
        <translation>Replay</translation>
    </message>
    <message>
        <source>The matches played on this computer, to watch again</source>
        <translation>Le partite giocate su questo computer, da rivedere</translation>
    </message>
    <message>
        <source>Details...</source>
        <translation>Dettagli...</translation>
    </message>
    <message>
        <source>Games on this network</source>
        <translation>Partite in questa rete</translation>
    </message>
    <message>
        <source>Recent addresses</source>
        <translation>Indirizzi recenti</translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting.</source>
        <translation>Niente da copiare: Kivo non sta ospitando.</translation>
    </message>
    <message>
        <source>Copied %1: %2.</source>
        <translation>Copiato %1: %2.</translation>
    </message>
    <message>
        <source>Kivo does not ask the home router to forward its port: players outside this network reach this machine only if the port is forwarded to it by hand.</source>
        <translation>Kivo non chiede al router di casa di inoltrare la sua porta: i giocatori fuori da questa rete raggiungono questo computer solo se la porta gli viene inoltrata a mano.</translation>
    </message>
    <message>
        <source>Kivo answers other Kivo programs on this machine&apos;s networks that look for games: they list this game.</source>
        <translation>Kivo risponde agli altri programmi Kivo delle reti di questo computer che cercano partite: mostrano questa partita.</translation>
    </message>
    <message>
        <source>Kivo answers nobody on this network who looks for games: players here connect by typing this machine&apos;s address.</source>
        <translation>Kivo non risponde a nessuno in questa rete che cerchi partite: i giocatori qui si collegano digitando l&apos;indirizzo di questo computer.</translation>
    </message>
</context>
<context>
    <name>TForm17</name>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Points to win.</source>
        <translation>Punti per vincere.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Ball</source>
        <translation>Palla</translation>
    </message>
    <message>
        <source>Trail On</source>
        <translation>Scia attiva</translation>
    </message>
    <message>
        <source>Trail Length:</source>
        <translation>Lunghezza scia:</translation>
    </message>
    <message>
        <source>Color: </source>
        <translation>Colore: </translation>
    </message>
    <message>
        <source>Choose Color</source>
        <translation>Scegli colore</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Comandi</translation>
    </message>
    <message>
        <source>Player 1 Up:</source>
        <translation>Giocatore 1 su:</translation>
    </message>
    <message>
        <source>Player 1 Down:</source>
        <translation>Giocatore 1 giù:</translation>
    </message>
    <message>
        <source>Player 2 Up:</source>
        <translation>Giocatore 2 su:</translation>
    </message>
    <message>
        <source>Player 2 Down:</source>
        <translation>Giocatore 2 giù:</translation>
    </message>
    <message>
        <source>P1 uses mouse</source>
        <translation>G1 usa il mouse</translation>
    </message>
    <message>
        <source>P2 uses mouse</source>
        <translation>G2 usa il mouse</translation>
    </message>
    <message>
        <source>Mouse not used</source>
        <translation>Mouse non usato</translation>
    </message>
    <message>
        <source>Open the network port on the router</source>
        <translation>Apri la porta di rete sul router</translation>
    </message>
    <message>
        <source>While Kivo listens for network games it asks the home router (NAT-PMP or UPnP) to forward its port to this machine, for an hour at a time, renewed while it runs and removed when it ends.</source>
        <translation>Mentre Kivo attende partite in rete, chiede al router di casa (NAT-PMP o UPnP) di inoltrare la sua porta a questo computer, un&apos;ora alla volta, rinnovata finché è in esecuzione e rimossa quando termina.</translation>
    </message>
    <message>
        <source>Let players on this network find this game</source>
        <translation>Lascia che i giocatori di questa rete trovino questa partita</translation>
    </message>
    <message>
        <source>While Kivo listens for network games it answers other Kivo programs on this machine&apos;s own networks that look for games (UDP port 28023), with this machine&apos;s name and port and whether a match is on.</source>
        <translation>Mentre Kivo attende partite in rete, risponde agli altri programmi Kivo sulle reti di questo computer che cercano partite (porta UDP 28023), con il nome e la porta di questo computer e se c&apos;è una partita in corso.</translation>
    </message>
    <message>
        <source>Gamepads not available</source>
        <translation>Gamepad non disponibili</translation>
    </message>
    <message>
        <source>1 gamepad connected</source>
        <translation>1 gamepad collegato</translation>
    </message>
    <message numerus="yes">
        <source>%n gamepads connected</source>
        <translation>
            <numerusform>%n gamepad collegato</numerusform>
            <numerusform>%n gamepad collegati</numerusform>
        </translation>
    </message>
    <message>
        <source>Kivo was started with --no-port-mapping (or KIVO_NO_PORT_MAPPING=1): the router is not asked.</source>
        <translation>Kivo è stato avviato con --no-port-mapping (o KIVO_NO_PORT_MAPPING=1): il router non viene interpellato.</translation>
    </message>
    <message>
        <source>Kivo was started with --no-discovery (or KIVO_NO_DISCOVERY=1): it answers nobody looking for games.</source>
        <translation>Kivo è stato avviato con --no-discovery (o KIVO_NO_DISCOVERY=1): non risponde a nessuno che cerchi partite.</translation>
    </message>
    <message>
        <source>Network and gamepads</source>
        <translation>Rete e gamepad</translation>
    </message>
</context>
<context>
    <name>TKivoSocket</name>
    <message>
        <source>Network error: %1</source>
        <translation>Errore di rete: %1</translation>
    </message>
    <message>
        <source>Kivo cannot listen for network games on port %1: %2.<byte value="xd"/>%3<byte value="xd"/>You can still connect to another player.</source>
        <translation>Kivo non può attendere partite in rete sulla porta %1: %2.<byte value="xd"/>%3<byte value="xd"/>Puoi comunque connetterti a un altro giocatore.</translation>
    </message>
    <message>
        <source>a write to the other player failed: its program stopped reading, so the connection was closed.</source>
        <translation>un invio all&apos;altro giocatore non è riuscito: il suo programma ha smesso di leggere, quindi la connessione è stata chiusa.</translation>
    </message>
    <message>
        <source>the connection to the other player was lost.</source>
        <translation>la connessione con l&apos;altro giocatore si è interrotta.</translation>
    </message>
    <message>
        <source>the other program closed the connection before the game started (it may be playing a game already). Press Connect to try again.</source>
        <translation>l&apos;altro programma ha chiuso la connessione prima dell&apos;inizio della partita (forse sta già giocando). Premi Connetti per riprovare.</translation>
    </message>
</context>
<context>
    <name>Tfrm</name>
    <message>
        <source>&amp;Save Game</source>
        <translation>&amp;Salva partita</translation>
    </message>
    <message>
        <source>&amp;Load Game</source>
        <translation>&amp;Carica partita</translation>
    </message>
    <message>
        <source>&amp;Pause (p)</source>
        <translation>&amp;Pausa (p)</translation>
    </message>
    <message>
        <source>&amp;Resume (p)</source>
        <translation>&amp;Riprendi (p)</translation>
    </message>
    <message>
        <source>S&amp;tart (Enter)</source>
        <translation>A&amp;vvia (Invio)</translation>
    </message>
    <message>
        <source>S&amp;ettings</source>
        <translation>&amp;Impostazioni</translation>
    </message>
    <message>
        <source>S&amp;ound Off</source>
        <translation>Au&amp;dio no</translation>
    </message>
    <message>
        <source>S&amp;ound On</source>
        <translation>Au&amp;dio sì</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>I&amp;nformazioni</translation>
    </message>
</context>
</TS>
