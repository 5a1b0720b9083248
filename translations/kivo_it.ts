<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>CoreText</name>
    <message>
        <source>Pause (p)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume (p)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kivo V5.2<byte value="xd"/>A two-paddle ball game for the desktop.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to quit to the main menu?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You Won! Game Over.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You Lost. Game Over.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You Won! 7hanks for playing!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You Lost. | You Won.<byte value="xd"/>       Game Over</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You Won. | You Lost.<byte value="xd"/>       Game Over</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>An unknown error occurred.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HostRow</name>
    <message>
        <source>%1 - %2 (in a match)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 - %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LinkWords</name>
    <message>
        <source>RTT %1 ms, jitter %2 ms, slow link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RTT %1 ms, jitter %2 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>jitter %1 ms, slow link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>jitter %1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Just before, the round trip took %1 ms with %2 ms of jitter, and the link was slow.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Just before, the round trip took %1 ms with %2 ms of jitter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter, and the link was slow.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkPresence</name>
    <message>
        <source>the outside address, for players anywhere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this machine&apos;s address, for players on this network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the IPv6 address, for players anywhere on IPv6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>port %1 needs a privilege</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another program uses port %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>port %1 cannot be listened on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not hosting: %1. Without a chosen port Kivo hosts on %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not hosting: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hosting on port %1: %2, and %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hosting on port %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RouterWords</name>
    <message>
        <source>The other player should host.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Asking the router to forward port %1 to this machine...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4; the other player should host, or both use IPv6.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The provider shares the router&apos;s outside address (%1) among its customers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The router&apos;s outside address (%1) is private: another router stands between it and the internet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The router reports an outside address the internet cannot reach (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reachable from the internet at %1: give this to the other player.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(The router&apos;s port %1 goes to another machine.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(The router would not forward its port %1 here.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(The UPnP device at %1 forwards it: the default gateway offers no port forwarding.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand, or the other player hosts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAT-PMP result %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPnP error %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The router refused to forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine; Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine (%2); Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The router answered but did not forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Asking the router to let players outside in to this machine&apos;s IPv6 address %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over IPv6, reachable from the internet at %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which offers no way in to it from outside.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which refused to let players outside in to it (PCP result %2: %3).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SystemWords</name>
    <message>
        <source>Another program may be using that port, or the system may keep ports below 1024 for privileged programs. Start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable), or with neither: Kivo then hosts on port 2323 whenever port 23 cannot be had.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program may be using that port, or Windows may keep it for itself (netsh interface ipv4 show excludedportrange protocol=tcp lists those ports). Close that program, or start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable). When Windows Defender Firewall asks whether Kivo may communicate on networks, allow it, or other players cannot connect to you.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Play Single Player Kivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play Two Player Kivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heroic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Legendary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play Two Player Network Kivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current IP Address: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the address another player connects to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copied %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy %1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForm17</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Points to win.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ball</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trail On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trail Length:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player 1 Up:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player 1 Down:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player 2 Up:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player 2 Down:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P1 uses mouse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P2 uses mouse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mouse not used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the network port on the router</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>While Kivo listens for network games it asks the home router (NAT-PMP or UPnP) to forward its port to this machine, for an hour at a time, renewed while it runs and removed when it ends.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Let players on this network find this game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>While Kivo listens for network games it answers other Kivo programs on this machine&apos;s own networks that look for games (UDP port 28023), with this machine&apos;s name and port and whether a match is on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gamepads not available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 gamepad connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n gamepads connected</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Kivo was started with --no-port-mapping (or KIVO_NO_PORT_MAPPING=1): the router is not asked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kivo was started with --no-discovery (or KIVO_NO_DISCOVERY=1): it answers nobody looking for games.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TKivoSocket</name>
    <message>
        <source>Network error: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kivo cannot listen for network games on port %1: %2.<byte value="xd"/>%3<byte value="xd"/>You can still connect to another player.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a write to the other player failed: its program stopped reading, so the connection was closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the connection to the other player was lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the other program closed the connection before the game started (it may be playing a game already). Press Connect to try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tfrm</name>
    <message>
        <source>Save Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start (Enter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
