<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>CoreText</name>
    <message>
        <source>Kivo V5.2<byte value="xd"/>A two-paddle ball game for the desktop.</source>
        <translation>Kivo V5.2<byte value="xd"/>Un juego de pelota con dos palas para el escritorio.</translation>
    </message>
    <message>
        <source>Are you sure you want to quit to the main menu?</source>
        <translation>¿Seguro que quieres volver al menú principal?</translation>
    </message>
    <message>
        <source>You Won! Game Over.</source>
        <translation>¡Has ganado! Fin de la partida.</translation>
    </message>
    <message>
        <source>You Lost. Game Over.</source>
        <translation>Has perdido. Fin de la partida.</translation>
    </message>
    <message>
        <source>You Won! 7hanks for playing!</source>
        <translation>¡Has ganado! ¡7odo un honor, gracias por jugar!</translation>
    </message>
    <message>
        <source>You Lost. | You Won.<byte value="xd"/>       Game Over</source>
        <translation>Perdiste. | Ganaste.<byte value="xd"/>       Fin de la partida</translation>
    </message>
    <message>
        <source>You Won. | You Lost.<byte value="xd"/>       Game Over</source>
        <translation>Ganaste. | Perdiste.<byte value="xd"/>       Fin de la partida</translation>
    </message>
    <message>
        <source>Single player</source>
        <translation>Un jugador</translation>
    </message>
    <message>
        <source>Two players</source>
        <translation>Dos jugadores</translation>
    </message>
    <message>
        <source>Network (host)</source>
        <translation>Red (anfitrión)</translation>
    </message>
    <message>
        <source>Network (client)</source>
        <translation>Red (invitado)</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Desconocido</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>An unknown error occurred.</source>
        <translation>Se produjo un error desconocido.</translation>
    </message>
</context>
<context>
    <name>HostRow</name>
    <message>
        <source>%1 - %2 (in a match)</source>
        <translation>%1 - %2 (en partida)</translation>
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
        <translation>RTT %1 ms, jitter %2 ms, lenta</translation>
    </message>
    <message>
        <source>RTT %1 ms, jitter %2 ms</source>
        <translation>RTT %1 ms, jitter %2 ms</translation>
    </message>
    <message>
        <source>jitter %1 ms, slow link</source>
        <translation>jitter %1 ms, lenta</translation>
    </message>
    <message>
        <source>jitter %1 ms</source>
        <translation>jitter %1 ms</translation>
    </message>
    <message>
        <source>Just before, the round trip took %1 ms with %2 ms of jitter, and the link was slow.</source>
        <translation>Justo antes, la ida y vuelta tardaba %1 ms con %2 ms de jitter, y la conexión iba lenta.</translation>
    </message>
    <message>
        <source>Just before, the round trip took %1 ms with %2 ms of jitter.</source>
        <translation>Justo antes, la ida y vuelta tardaba %1 ms con %2 ms de jitter.</translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter, and the link was slow.</source>
        <translation>Justo antes, los paquetes del otro jugador llegaban con %1 ms de jitter, y la conexión iba lenta.</translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter.</source>
        <translation>Justo antes, los paquetes del otro jugador llegaban con %1 ms de jitter.</translation>
    </message>
</context>
<context>
    <name>NetworkPresence</name>
    <message>
        <source>the outside address, for players anywhere</source>
        <translation>la dirección exterior, para jugadores de cualquier sitio</translation>
    </message>
    <message>
        <source>the IPv6 address, for players anywhere on IPv6</source>
        <translation>la dirección IPv6, para jugadores de cualquier sitio por IPv6</translation>
    </message>
    <message>
        <source>this machine&apos;s address, for players on this network</source>
        <translation>la dirección de este equipo, para jugadores de esta red</translation>
    </message>
    <message>
        <source>port %1 needs a privilege</source>
        <translation>el puerto %1 necesita un privilegio</translation>
    </message>
    <message>
        <source>another program uses port %1</source>
        <translation>otro programa usa el puerto %1</translation>
    </message>
    <message>
        <source>port %1 cannot be listened on</source>
        <translation>no se puede escuchar en el puerto %1</translation>
    </message>
    <message>
        <source>Not hosting: %1. Without a chosen port Kivo hosts on %2.</source>
        <translation>No aloja: %1. Sin un puerto elegido, Kivo aloja en el %2.</translation>
    </message>
    <message>
        <source>Not hosting: %1.</source>
        <translation>No aloja: %1.</translation>
    </message>
    <message>
        <source>Hosting on port %1: %2, and %3.</source>
        <translation>Alojando en el puerto %1: %2, y %3.</translation>
    </message>
    <message>
        <source>Hosting on port %1: %2.</source>
        <translation>Alojando en el puerto %1: %2.</translation>
    </message>
    <message>
        <source>Not hosting: %1</source>
        <translation>No aloja: %1</translation>
    </message>
    <message>
        <source>Internet: router not asked</source>
        <translation>Internet: no se pregunta al router</translation>
    </message>
    <message>
        <source>Internet: open</source>
        <translation>Internet: abierto</translation>
    </message>
    <message>
        <source>Internet: open over IPv6</source>
        <translation>Internet: abierto por IPv6</translation>
    </message>
    <message>
        <source>Internet: asking the router...</source>
        <translation>Internet: preguntando al router...</translation>
    </message>
    <message>
        <source>Internet: closed, another router in front</source>
        <translation>Internet: cerrado, hay otro router delante</translation>
    </message>
    <message>
        <source>Internet: closed, no router answered</source>
        <translation>Internet: cerrado, ningún router respondió</translation>
    </message>
    <message>
        <source>Internet: closed, the router said no</source>
        <translation>Internet: cerrado, el router dijo que no</translation>
    </message>
    <message>
        <source>Internet: closed, port used by another machine</source>
        <translation>Internet: cerrado, puerto usado por otro equipo</translation>
    </message>
    <message>
        <source>Internet: closed, the router failed</source>
        <translation>Internet: cerrado, el router falló</translation>
    </message>
    <message>
        <source>This network: visible, on port %1</source>
        <translation>Esta red: visible, en el puerto %1</translation>
    </message>
    <message>
        <source>This network: hidden, on port %1</source>
        <translation>Esta red: oculto, en el puerto %1</translation>
    </message>
    <message>
        <source>This network: visible to others</source>
        <translation>Esta red: visible para otros</translation>
    </message>
    <message>
        <source>This network: hidden from others</source>
        <translation>Esta red: oculto para otros</translation>
    </message>
</context>
<context>
    <name>RegistryKey</name>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>No se pudieron leer los datos de «%1»</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Tipo de datos no válido para «%1»</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>No se pudieron guardar los datos de «%1»</translation>
    </message>
</context>
<context>
    <name>ReplayList</name>
    <message>
        <source>Kivo Replays</source>
        <translation>Repeticiones de Kivo</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modo</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Nivel</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Marcador</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Duración</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Ver</translation>
    </message>
    <message>
        <source>Open File...</source>
        <translation>Abrir archivo...</translation>
    </message>
    <message>
        <source>Open Replay</source>
        <translation>Abrir repetición</translation>
    </message>
    <message>
        <source>Kivo replays (*%1);;All files (*)</source>
        <translation>Repeticiones de Kivo (*%1);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Kept in %1 (the last %2). To share a replay, send its file.</source>
        <translation>Guardadas en %1 (las últimas %2). Para compartir una repetición, envía su archivo.</translation>
    </message>
    <message>
        <source>(cannot be played)</source>
        <translation>(no se puede reproducir)</translation>
    </message>
</context>
<context>
    <name>ReplayPlayer</name>
    <message>
        <source>Kivo Replay - %1</source>
        <translation>Repetición de Kivo - %1</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Previous Point</source>
        <translation>Punto anterior</translation>
    </message>
    <message>
        <source>Next Point</source>
        <translation>Punto siguiente</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Más lento</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Más rápido</translation>
    </message>
    <message>
        <source>Sound Off</source>
        <translation>Sonido no</translation>
    </message>
    <message>
        <source>Sound On</source>
        <translation>Sonido sí</translation>
    </message>
    <message>
        <source>This replay ends early: %1.</source>
        <translation>Esta repetición termina antes de tiempo: %1.</translation>
    </message>
    <message>
        <source>Score: %1</source>
        <translation>Marcador: %1</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Cannot play %1: %2</source>
        <translation>No se puede reproducir %1: %2</translation>
    </message>
</context>
<context>
    <name>RouterWords</name>
    <message>
        <source>The other player should host.</source>
        <translation>El otro jugador debería alojar.</translation>
    </message>
    <message>
        <source>Asking the router to forward port %1 to this machine...</source>
        <translation>Pidiendo al router que redirija el puerto %1 a este equipo...</translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4.</source>
        <translation>Los jugadores de fuera no pueden llegar a este equipo por IPv4.</translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4; the other player should host, or both use IPv6.</source>
        <translation>Los jugadores de fuera no pueden llegar a este equipo por IPv4; el otro jugador debería alojar, o usad los dos IPv6.</translation>
    </message>
    <message>
        <source>The provider shares the router&apos;s outside address (%1) among its customers.</source>
        <translation>El proveedor comparte la dirección exterior del router (%1) entre sus clientes.</translation>
    </message>
    <message>
        <source>The router&apos;s outside address (%1) is private: another router stands between it and the internet.</source>
        <translation>La dirección exterior del router (%1) es privada: hay otro router entre él e internet.</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ninguna</translation>
    </message>
    <message>
        <source>The router reports an outside address the internet cannot reach (%1).</source>
        <translation>El router indica una dirección exterior a la que internet no llega (%1).</translation>
    </message>
    <message>
        <source>Reachable from the internet at %1: give this to the other player.</source>
        <translation>Accesible desde internet en %1: dáselo al otro jugador.</translation>
    </message>
    <message>
        <source>(The router&apos;s port %1 goes to another machine.)</source>
        <translation>(El puerto %1 del router va a otro equipo.)</translation>
    </message>
    <message>
        <source>(The router would not forward its port %1 here.)</source>
        <translation>(El router no quiso redirigir su puerto %1 aquí.)</translation>
    </message>
    <message>
        <source>(The UPnP device at %1 forwards it: the default gateway offers no port forwarding.)</source>
        <translation>(El dispositivo UPnP en %1 lo redirige: la puerta de enlace predeterminada no ofrece redirección de puertos.)</translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand.</source>
        <translation>Ningún router respondió a tiempo: los jugadores de fuera de esta red no pueden llegar a este equipo salvo que el puerto %1 se redirija a él a mano.</translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand, or the other player hosts.</source>
        <translation>Ningún router respondió a tiempo: los jugadores de fuera de esta red no pueden llegar a este equipo salvo que el puerto %1 se redirija a él a mano, o que el otro jugador aloje.</translation>
    </message>
    <message>
        <source>NAT-PMP result %1: %2</source>
        <translation>resultado NAT-PMP %1: %2</translation>
    </message>
    <message>
        <source>UPnP error %1: %2</source>
        <translation>error UPnP %1: %2</translation>
    </message>
    <message>
        <source>The router refused to forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation>El router se negó a redirigir el puerto %1 (%2): los jugadores de fuera no pueden llegar a este equipo.</translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine; Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation>El router ya redirige el puerto %1 a otro equipo; Kivo no lo ha tocado. Los jugadores de fuera llegan a ese equipo, no a este: inicia Kivo con otro puerto (--port), o deja que aloje el otro jugador.</translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine (%2); Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation>El router ya redirige el puerto %1 a otro equipo (%2); Kivo no lo ha tocado. Los jugadores de fuera llegan a ese equipo, no a este: inicia Kivo con otro puerto (--port), o deja que aloje el otro jugador.</translation>
    </message>
    <message>
        <source>The router answered but did not forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation>El router respondió pero no redirigió el puerto %1 (%2): los jugadores de fuera no pueden llegar a este equipo.</translation>
    </message>
    <message>
        <source>Asking the router to let players outside in to this machine&apos;s IPv6 address %1...</source>
        <translation>Pidiendo al router que deje entrar a los jugadores de fuera a la dirección IPv6 %1 de este equipo...</translation>
    </message>
    <message>
        <source>Over IPv6, reachable from the internet at %1.</source>
        <translation>Por IPv6, accesible desde internet en %1.</translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which offers no way in to it from outside.</source>
        <translation>Por IPv6 este equipo es %1, una dirección del lado LAN del router, que no ofrece forma de entrar desde fuera.</translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which refused to let players outside in to it (PCP result %2: %3).</source>
        <translation>Por IPv6 este equipo es %1, una dirección del lado LAN del router, que se negó a dejar entrar a los jugadores de fuera (resultado PCP %2: %3).</translation>
    </message>
</context>
<context>
    <name>SystemWords</name>
    <message>
        <source>Another program may be using that port, or the system may keep ports below 1024 for privileged programs. Start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable), or with neither: Kivo then hosts on port 2323 whenever port 23 cannot be had.</source>
        <translation>Puede que otro programa use ese puerto, o que el sistema reserve los puertos por debajo de 1024 para programas con privilegios. Inicia Kivo con otro puerto (--port N, por ejemplo --port 2323, o la variable KIVO_PORT), o sin ninguno de los dos: Kivo aloja entonces en el puerto 2323 siempre que no pueda tener el 23.</translation>
    </message>
    <message>
        <source>Another program may be using that port, or Windows may keep it for itself (netsh interface ipv4 show excludedportrange protocol=tcp lists those ports). Close that program, or start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable). When Windows Defender Firewall asks whether Kivo may communicate on networks, allow it, or other players cannot connect to you.</source>
        <translation>Puede que otro programa use ese puerto, o que Windows lo reserve para sí (netsh interface ipv4 show excludedportrange protocol=tcp muestra esos puertos). Cierra ese programa, o inicia Kivo con otro puerto (--port N, por ejemplo --port 2323, o la variable KIVO_PORT). Cuando el Firewall de Windows Defender pregunte si Kivo puede comunicarse en las redes, permítelo, o los demás jugadores no podrán conectarse contigo.</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Play Single Player Kivo</source>
        <translation>Jugar a Kivo en solitario</translation>
    </message>
    <message>
        <source>Play Two Player Kivo</source>
        <translation>Jugar a Kivo a dos</translation>
    </message>
    <message>
        <source>Timid</source>
        <translation>Tímido</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Heroic</source>
        <translation>Heroico</translation>
    </message>
    <message>
        <source>Legendary</source>
        <translation>Legendario</translation>
    </message>
    <message>
        <source>Play Two Player Network Kivo</source>
        <translation>Jugar a Kivo a dos en red</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Current IP Address: %1</source>
        <translation>Dirección IP actual: %1</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Desconocida</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting</source>
        <translation>Nada que copiar: Kivo no está alojando</translation>
    </message>
    <message>
        <source>Copy %1, %2</source>
        <translation>Copiar %1, %2</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Invalid IP Address</source>
        <translation>Dirección IP no válida</translation>
    </message>
    <message>
        <source>Go!</source>
        <translation>¡Ya!</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Ajustes...</translation>
    </message>
    <message>
        <source>The settings window: whether Kivo asks the router to open its port, whether players on this network find this game, and the game&apos;s settings</source>
        <translation>La ventana de ajustes: si Kivo pide al router que abra su puerto, si los jugadores de esta red encuentran esta partida, y los ajustes del juego</translation>
    </message>
    <message>
        <source>Replays</source>
        <translation>Repeticiones</translation>
    </message>
    <message>
        <source>The matches played on this computer, to watch again</source>
        <translation>Las partidas jugadas en este equipo, para volver a verlas</translation>
    </message>
    <message>
        <source>Details...</source>
        <translation>Detalles...</translation>
    </message>
    <message>
        <source>Games on this network</source>
        <translation>Partidas en esta red</translation>
    </message>
    <message>
        <source>Recent addresses</source>
        <translation>Direcciones recientes</translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting.</source>
        <translation>Nada que copiar: Kivo no está alojando.</translation>
    </message>
    <message>
        <source>Copied %1: %2.</source>
        <translation>Copiada %1: %2.</translation>
    </message>
    <message>
        <source>Kivo does not ask the home router to forward its port: players outside this network reach this machine only if the port is forwarded to it by hand.</source>
        <translation>Kivo no pide al router de casa que redirija su puerto: los jugadores de fuera de esta red solo llegan a este equipo si el puerto se redirige a él a mano.</translation>
    </message>
    <message>
        <source>Kivo answers other Kivo programs on this machine&apos;s networks that look for games: they list this game.</source>
        <translation>Kivo responde a otros programas Kivo de las redes de este equipo que buscan partidas: muestran esta partida.</translation>
    </message>
    <message>
        <source>Kivo answers nobody on this network who looks for games: players here connect by typing this machine&apos;s address.</source>
        <translation>Kivo no responde a nadie de esta red que busque partidas: los jugadores de aquí se conectan escribiendo la dirección de este equipo.</translation>
    </message>
</context>
<context>
    <name>TForm17</name>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Points to win.</source>
        <translation>Puntos para ganar.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Ball</source>
        <translation>Pelota</translation>
    </message>
    <message>
        <source>Trail On</source>
        <translation>Estela</translation>
    </message>
    <message>
        <source>Trail Length:</source>
        <translation>Largo de estela:</translation>
    </message>
    <message>
        <source>Color: </source>
        <translation>Color: </translation>
    </message>
    <message>
        <source>Choose Color</source>
        <translation>Elegir color</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Controles</translation>
    </message>
    <message>
        <source>Player 1 Up:</source>
        <translation>Jugador 1 arriba:</translation>
    </message>
    <message>
        <source>Player 1 Down:</source>
        <translation>Jugador 1 abajo:</translation>
    </message>
    <message>
        <source>Player 2 Up:</source>
        <translation>Jugador 2 arriba:</translation>
    </message>
    <message>
        <source>Player 2 Down:</source>
        <translation>Jugador 2 abajo:</translation>
    </message>
    <message>
        <source>P1 uses mouse</source>
        <translation>J1 usa ratón</translation>
    </message>
    <message>
        <source>P2 uses mouse</source>
        <translation>J2 usa ratón</translation>
    </message>
    <message>
        <source>Mouse not used</source>
        <translation>Sin ratón</translation>
    </message>
    <message>
        <source>Open the network port on the router</source>
        <translation>Abrir el puerto de red en el router</translation>
    </message>
    <message>
        <source>While Kivo listens for network games it asks the home router (NAT-PMP or UPnP) to forward its port to this machine, for an hour at a time, renewed while it runs and removed when it ends.</source>
        <translation>Mientras Kivo espera partidas en red, pide al router de casa (NAT-PMP o UPnP) que redirija su puerto a este equipo, una hora cada vez, renovada mientras funciona y retirada cuando termina.</translation>
    </message>
    <message>
        <source>Let players on this network find this game</source>
        <translation>Dejar que los jugadores de esta red encuentren esta partida</translation>
    </message>
    <message>
        <source>While Kivo listens for network games it answers other Kivo programs on this machine&apos;s own networks that look for games (UDP port 28023), with this machine&apos;s name and port and whether a match is on.</source>
        <translation>Mientras Kivo espera partidas en red, responde a otros programas Kivo de las redes de este equipo que buscan partidas (puerto UDP 28023), con el nombre y el puerto de este equipo y si hay una partida en curso.</translation>
    </message>
    <message>
        <source>Gamepads not available</source>
        <translation>Mandos no disponibles</translation>
    </message>
    <message>
        <source>1 gamepad connected</source>
        <translation>1 mando conectado</translation>
    </message>
    <message numerus="yes">
        <source>%n gamepads connected</source>
        <translation>
            <numerusform>%n mando conectado</numerusform>
            <numerusform>%n mandos conectados</numerusform>
        </translation>
    </message>
    <message>
        <source>Kivo was started with --no-port-mapping (or KIVO_NO_PORT_MAPPING=1): the router is not asked.</source>
        <translation>Kivo se inició con --no-port-mapping (o KIVO_NO_PORT_MAPPING=1): no se pregunta al router.</translation>
    </message>
    <message>
        <source>Kivo was started with --no-discovery (or KIVO_NO_DISCOVERY=1): it answers nobody looking for games.</source>
        <translation>Kivo se inició con --no-discovery (o KIVO_NO_DISCOVERY=1): no responde a nadie que busque partidas.</translation>
    </message>
    <message>
        <source>Network and gamepads</source>
        <translation>Red y mandos</translation>
    </message>
</context>
<context>
    <name>TKivoSocket</name>
    <message>
        <source>Network error: %1</source>
        <translation>Error de red: %1</translation>
    </message>
    <message>
        <source>Kivo cannot listen for network games on port %1: %2.<byte value="xd"/>%3<byte value="xd"/>You can still connect to another player.</source>
        <translation>Kivo no puede esperar partidas en red en el puerto %1: %2.<byte value="xd"/>%3<byte value="xd"/>Aun así puedes conectarte con otro jugador.</translation>
    </message>
    <message>
        <source>a write to the other player failed: its program stopped reading, so the connection was closed.</source>
        <translation>falló un envío al otro jugador: su programa dejó de leer, así que se cerró la conexión.</translation>
    </message>
    <message>
        <source>the connection to the other player was lost.</source>
        <translation>se perdió la conexión con el otro jugador.</translation>
    </message>
    <message>
        <source>the other program closed the connection before the game started (it may be playing a game already). Press Connect to try again.</source>
        <translation>el otro programa cerró la conexión antes de empezar la partida (puede que ya esté jugando). Pulsa Conectar para intentarlo de nuevo.</translation>
    </message>
</context>
<context>
    <name>Tfrm</name>
    <message>
        <source>&amp;Save Game</source>
        <translation>&amp;Guardar partida</translation>
    </message>
    <message>
        <source>&amp;Load Game</source>
        <translation>&amp;Cargar partida</translation>
    </message>
    <message>
        <source>&amp;Pause (p)</source>
        <translation>&amp;Pausa (p)</translation>
    </message>
    <message>
        <source>&amp;Resume (p)</source>
        <translation>&amp;Reanudar (p)</translation>
    </message>
    <message>
        <source>S&amp;tart (Enter)</source>
        <translation>&amp;Empezar (Intro)</translation>
    </message>
    <message>
        <source>S&amp;ettings</source>
        <translation>A&amp;justes</translation>
    </message>
    <message>
        <source>S&amp;ound Off</source>
        <translation>&amp;Sonido no</translation>
    </message>
    <message>
        <source>S&amp;ound On</source>
        <translation>&amp;Sonido sí</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Acerca &amp;de</translation>
    </message>
</context>
</TS>
