<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>CoreText</name>
    <message>
        <source>Kivo V5.2<byte value="xd"/>A two-paddle ball game for the desktop.</source>
        <translation>Kivo V5.2<byte value="xd"/>Un jeu de balle à deux raquettes pour l&apos;ordinateur.</translation>
    </message>
    <message>
        <source>Are you sure you want to quit to the main menu?</source>
        <translation>Veux-tu vraiment revenir au menu principal ?</translation>
    </message>
    <message>
        <source>You Won! Game Over.</source>
        <translation>Gagné ! Partie terminée.</translation>
    </message>
    <message>
        <source>You Lost. Game Over.</source>
        <translation>Perdu. Partie terminée.</translation>
    </message>
    <message>
        <source>You Won! 7hanks for playing!</source>
        <translation>Gagné ! 7rès bien joué, merci d&apos;avoir joué !</translation>
    </message>
    <message>
        <source>You Lost. | You Won.<byte value="xd"/>       Game Over</source>
        <translation>Perdu. | Gagné.<byte value="xd"/>       Partie terminée</translation>
    </message>
    <message>
        <source>You Won. | You Lost.<byte value="xd"/>       Game Over</source>
        <translation>Gagné. | Perdu.<byte value="xd"/>       Partie terminée</translation>
    </message>
    <message>
        <source>Single player</source>
        <translation>Un joueur</translation>
    </message>
    <message>
        <source>Two players</source>
        <translation>Deux joueurs</translation>
    </message>
    <message>
        <source>Network (host)</source>
        <translation>Réseau (hôte)</translation>
    </message>
    <message>
        <source>Network (client)</source>
        <translation>Réseau (invité)</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Inconnu</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>An unknown error occurred.</source>
        <translation>Une erreur inconnue s&apos;est produite.</translation>
    </message>
</context>
<context>
    <name>HostRow</name>
    <message>
        <source>%1 - %2 (in a match)</source>
        <translation>%1 - %2 (en partie)</translation>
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
        <translation>RTT %1 ms, gigue %2 ms, liaison lente</translation>
    </message>
    <message>
        <source>RTT %1 ms, jitter %2 ms</source>
        <translation>RTT %1 ms, gigue %2 ms</translation>
    </message>
    <message>
        <source>jitter %1 ms, slow link</source>
        <translation>gigue %1 ms, liaison lente</translation>
    </message>
    <message>
        <source>jitter %1 ms</source>
        <translation>gigue %1 ms</translation>
    </message>
    <message>
        <source>Just before, the round trip took %1 ms with %2 ms of jitter, and the link was slow.</source>
        <translation>Juste avant, l&apos;aller-retour prenait %1 ms avec %2 ms de gigue, et la liaison était lente.</translation>
    </message>
    <message>
        <source>Just before, the round trip took %1 ms with %2 ms of jitter.</source>
        <translation>Juste avant, l&apos;aller-retour prenait %1 ms avec %2 ms de gigue.</translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter, and the link was slow.</source>
        <translation>Juste avant, les paquets de l&apos;autre joueur arrivaient avec %1 ms de gigue, et la liaison était lente.</translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter.</source>
        <translation>Juste avant, les paquets de l&apos;autre joueur arrivaient avec %1 ms de gigue.</translation>
    </message>
</context>
<context>
    <name>NetworkPresence</name>
    <message>
        <source>the outside address, for players anywhere</source>
        <translation>l&apos;adresse extérieure, pour les joueurs de partout</translation>
    </message>
    <message>
        <source>the IPv6 address, for players anywhere on IPv6</source>
        <translation>l&apos;adresse IPv6, pour les joueurs de partout en IPv6</translation>
    </message>
    <message>
        <source>this machine&apos;s address, for players on this network</source>
        <translation>l&apos;adresse de cette machine, pour les joueurs de ce réseau</translation>
    </message>
    <message>
        <source>port %1 needs a privilege</source>
        <translation>le port %1 demande un privilège</translation>
    </message>
    <message>
        <source>another program uses port %1</source>
        <translation>un autre programme utilise le port %1</translation>
    </message>
    <message>
        <source>port %1 cannot be listened on</source>
        <translation>impossible d&apos;écouter sur le port %1</translation>
    </message>
    <message>
        <source>Not hosting: %1. Without a chosen port Kivo hosts on %2.</source>
        <translation>N&apos;héberge pas : %1. Sans port choisi, Kivo héberge sur %2.</translation>
    </message>
    <message>
        <source>Not hosting: %1.</source>
        <translation>N&apos;héberge pas : %1.</translation>
    </message>
    <message>
        <source>Hosting on port %1: %2, and %3.</source>
        <translation>Héberge sur le port %1 : %2, et %3.</translation>
    </message>
    <message>
        <source>Hosting on port %1: %2.</source>
        <translation>Héberge sur le port %1 : %2.</translation>
    </message>
    <message>
        <source>Not hosting: %1</source>
        <translation>N&apos;héberge pas : %1</translation>
    </message>
    <message>
        <source>Internet: router not asked</source>
        <translation>Internet : routeur non sollicité</translation>
    </message>
    <message>
        <source>Internet: open</source>
        <translation>Internet : ouvert</translation>
    </message>
    <message>
        <source>Internet: open over IPv6</source>
        <translation>Internet : ouvert en IPv6</translation>
    </message>
    <message>
        <source>Internet: asking the router...</source>
        <translation>Internet : demande au routeur...</translation>
    </message>
    <message>
        <source>Internet: closed, another router in front</source>
        <translation>Internet : fermé, un autre routeur devant</translation>
    </message>
    <message>
        <source>Internet: closed, no router answered</source>
        <translation>Internet : fermé, aucun routeur n&apos;a répondu</translation>
    </message>
    <message>
        <source>Internet: closed, the router said no</source>
        <translation>Internet : fermé, le routeur a dit non</translation>
    </message>
    <message>
        <source>Internet: closed, port used by another machine</source>
        <translation>Internet : fermé, port pris par une autre machine</translation>
    </message>
    <message>
        <source>Internet: closed, the router failed</source>
        <translation>Internet : fermé, le routeur a échoué</translation>
    </message>
    <message>
        <source>This network: visible, on port %1</source>
        <translation>Ce réseau : visible, sur le port %1</translation>
    </message>
    <message>
        <source>This network: hidden, on port %1</source>
        <translation>Ce réseau : caché, sur le port %1</translation>
    </message>
    <message>
        <source>This network: visible to others</source>
        <translation>Ce réseau : visible des autres</translation>
    </message>
    <message>
        <source>This network: hidden from others</source>
        <translation>Ce réseau : caché aux autres</translation>
    </message>
</context>
<context>
    <name>RegistryKey</name>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Impossible de lire les données de « %1 »</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Type de données non valide pour « %1 »</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>Impossible d&apos;enregistrer les données de « %1 »</translation>
    </message>
</context>
<context>
    <name>ReplayList</name>
    <message>
        <source>Kivo Replays</source>
        <translation>Replays de Kivo</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Niveau</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Regarder</translation>
    </message>
    <message>
        <source>Open File...</source>
        <translation>Ouvrir un fichier...</translation>
    </message>
    <message>
        <source>Open Replay</source>
        <translation>Ouvrir un replay</translation>
    </message>
    <message>
        <source>Kivo replays (*%1);;All files (*)</source>
        <translation>Replays de Kivo (*%1);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Kept in %1 (the last %2). To share a replay, send its file.</source>
        <translation>Conservés dans %1 (les %2 derniers). Pour partager un replay, envoie son fichier.</translation>
    </message>
    <message>
        <source>(cannot be played)</source>
        <translation>(illisible)</translation>
    </message>
</context>
<context>
    <name>ReplayPlayer</name>
    <message>
        <source>Kivo Replay - %1</source>
        <translation>Replay de Kivo - %1</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Previous Point</source>
        <translation>Point précédent</translation>
    </message>
    <message>
        <source>Next Point</source>
        <translation>Point suivant</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Plus lent</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Plus vite</translation>
    </message>
    <message>
        <source>Sound Off</source>
        <translation>Son désactivé</translation>
    </message>
    <message>
        <source>Sound On</source>
        <translation>Son activé</translation>
    </message>
    <message>
        <source>This replay ends early: %1.</source>
        <translation>Ce replay s&apos;arrête avant la fin : %1.</translation>
    </message>
    <message>
        <source>Score: %1</source>
        <translation>Score : %1</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Cannot play %1: %2</source>
        <translation>Impossible de lire %1 : %2</translation>
    </message>
</context>
<context>
    <name>RouterWords</name>
    <message>
        <source>The other player should host.</source>
        <translation>L&apos;autre joueur devrait héberger.</translation>
    </message>
    <message>
        <source>Asking the router to forward port %1 to this machine...</source>
        <translation>Demande au routeur de rediriger le port %1 vers cette machine...</translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4.</source>
        <translation>Les joueurs extérieurs ne peuvent pas joindre cette machine en IPv4.</translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4; the other player should host, or both use IPv6.</source>
        <translation>Les joueurs extérieurs ne peuvent pas joindre cette machine en IPv4 ; l&apos;autre joueur devrait héberger, ou vous passez tous deux par IPv6.</translation>
    </message>
    <message>
        <source>The provider shares the router&apos;s outside address (%1) among its customers.</source>
        <translation>Le fournisseur partage l&apos;adresse extérieure du routeur (%1) entre ses clients.</translation>
    </message>
    <message>
        <source>The router&apos;s outside address (%1) is private: another router stands between it and the internet.</source>
        <translation>L&apos;adresse extérieure du routeur (%1) est privée : un autre routeur se trouve entre lui et Internet.</translation>
    </message>
    <message>
        <source>none</source>
        <translation>aucune</translation>
    </message>
    <message>
        <source>The router reports an outside address the internet cannot reach (%1).</source>
        <translation>Le routeur indique une adresse extérieure qu&apos;Internet ne peut pas joindre (%1).</translation>
    </message>
    <message>
        <source>Reachable from the internet at %1: give this to the other player.</source>
        <translation>Joignable depuis Internet à l&apos;adresse %1 : donne-la à l&apos;autre joueur.</translation>
    </message>
    <message>
        <source>(The router&apos;s port %1 goes to another machine.)</source>
        <translation>(Le port %1 du routeur va vers une autre machine.)</translation>
    </message>
    <message>
        <source>(The router would not forward its port %1 here.)</source>
        <translation>(Le routeur n&apos;a pas voulu rediriger son port %1 ici.)</translation>
    </message>
    <message>
        <source>(The UPnP device at %1 forwards it: the default gateway offers no port forwarding.)</source>
        <translation>(L&apos;appareil UPnP à l&apos;adresse %1 le redirige : la passerelle par défaut n&apos;offre pas de redirection de port.)</translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand.</source>
        <translation>Aucun routeur n&apos;a répondu à temps : les joueurs hors de ce réseau ne peuvent joindre cette machine que si le port %1 y est redirigé à la main.</translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand, or the other player hosts.</source>
        <translation>Aucun routeur n&apos;a répondu à temps : les joueurs hors de ce réseau ne peuvent joindre cette machine que si le port %1 y est redirigé à la main, ou l&apos;autre joueur héberge.</translation>
    </message>
    <message>
        <source>NAT-PMP result %1: %2</source>
        <translation>résultat NAT-PMP %1 : %2</translation>
    </message>
    <message>
        <source>UPnP error %1: %2</source>
        <translation>erreur UPnP %1 : %2</translation>
    </message>
    <message>
        <source>The router refused to forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation>Le routeur a refusé de rediriger le port %1 (%2) : les joueurs extérieurs ne peuvent pas joindre cette machine.</translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine; Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation>Le routeur redirige déjà le port %1 vers une autre machine ; Kivo n&apos;y a pas touché. Les joueurs extérieurs joignent cette autre machine, pas celle-ci : lance Kivo avec un autre port (--port), ou laisse l&apos;autre joueur héberger.</translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine (%2); Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation>Le routeur redirige déjà le port %1 vers une autre machine (%2) ; Kivo n&apos;y a pas touché. Les joueurs extérieurs joignent cette autre machine, pas celle-ci : lance Kivo avec un autre port (--port), ou laisse l&apos;autre joueur héberger.</translation>
    </message>
    <message>
        <source>The router answered but did not forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation>Le routeur a répondu mais n&apos;a pas redirigé le port %1 (%2) : les joueurs extérieurs ne peuvent pas joindre cette machine.</translation>
    </message>
    <message>
        <source>Asking the router to let players outside in to this machine&apos;s IPv6 address %1...</source>
        <translation>Demande au routeur de laisser entrer les joueurs extérieurs vers l&apos;adresse IPv6 %1 de cette machine...</translation>
    </message>
    <message>
        <source>Over IPv6, reachable from the internet at %1.</source>
        <translation>En IPv6, joignable depuis Internet à l&apos;adresse %1.</translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which offers no way in to it from outside.</source>
        <translation>En IPv6, cette machine est %1, une adresse côté LAN du routeur, qui n&apos;offre aucun accès depuis l&apos;extérieur.</translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which refused to let players outside in to it (PCP result %2: %3).</source>
        <translation>En IPv6, cette machine est %1, une adresse côté LAN du routeur, qui a refusé de laisser entrer les joueurs extérieurs (résultat PCP %2 : %3).</translation>
    </message>
</context>
<context>
    <name>SystemWords</name>
    <message>
        <source>Another program may be using that port, or the system may keep ports below 1024 for privileged programs. Start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable), or with neither: Kivo then hosts on port 2323 whenever port 23 cannot be had.</source>
        <translation>Un autre programme utilise peut-être ce port, ou le système réserve les ports sous 1024 aux programmes privilégiés. Lance Kivo avec un autre port (--port N, par exemple --port 2323, ou la variable KIVO_PORT), ou sans l&apos;un ni l&apos;autre : Kivo héberge alors sur le port 2323 chaque fois que le port 23 n&apos;est pas libre.</translation>
    </message>
    <message>
        <source>Another program may be using that port, or Windows may keep it for itself (netsh interface ipv4 show excludedportrange protocol=tcp lists those ports). Close that program, or start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable). When Windows Defender Firewall asks whether Kivo may communicate on networks, allow it, or other players cannot connect to you.</source>
        <translation>Un autre programme utilise peut-être ce port, ou Windows le garde pour lui (netsh interface ipv4 show excludedportrange protocol=tcp liste ces ports). Ferme ce programme, ou lance Kivo avec un autre port (--port N, par exemple --port 2323, ou la variable KIVO_PORT). Quand le Pare-feu Windows Defender demande si Kivo peut communiquer sur les réseaux, autorise-le, sinon les autres joueurs ne pourront pas se connecter à toi.</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Play Single Player Kivo</source>
        <translation>Jouer à Kivo en solo</translation>
    </message>
    <message>
        <source>Play Two Player Kivo</source>
        <translation>Jouer à Kivo à deux</translation>
    </message>
    <message>
        <source>Timid</source>
        <translation>Timide</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Heroic</source>
        <translation>Héroïque</translation>
    </message>
    <message>
        <source>Legendary</source>
        <translation>Légendaire</translation>
    </message>
    <message>
        <source>Play Two Player Network Kivo</source>
        <translation>Jouer à Kivo à deux en réseau</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>Current IP Address: %1</source>
        <translation>Adresse IP actuelle : %1</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Inconnue</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting</source>
        <translation>Rien à copier : Kivo n&apos;héberge pas</translation>
    </message>
    <message>
        <source>Copy %1, %2</source>
        <translation>Copier %1, %2</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Invalid IP Address</source>
        <translation>Adresse IP non valide</translation>
    </message>
    <message>
        <source>Go!</source>
        <translation>Partez !</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Réglages...</translation>
    </message>
    <message>
        <source>The settings window: whether Kivo asks the router to open its port, whether players on this network find this game, and the game&apos;s settings</source>
        <translation>La fenêtre des réglages : si Kivo demande au routeur d&apos;ouvrir son port, si les joueurs de ce réseau trouvent cette partie, et les réglages du jeu</translation>
    </message>
    <message>
        <source>Replays</source>
        <translation>Replays</translation>
    </message>
    <message>
        <source>The matches played on this computer, to watch again</source>
        <translation>Les parties jouées sur cet ordinateur, à revoir</translation>
    </message>
    <message>
        <source>Details...</source>
        <translation>Détails...</translation>
    </message>
    <message>
        <source>Games on this network</source>
        <translation>Parties sur ce réseau</translation>
    </message>
    <message>
        <source>Recent addresses</source>
        <translation>Adresses récentes</translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting.</source>
        <translation>Rien à copier : Kivo n&apos;héberge pas.</translation>
    </message>
    <message>
        <source>Copied %1: %2.</source>
        <translation>%1 copiée : %2.</translation>
    </message>
    <message>
        <source>Kivo does not ask the home router to forward its port: players outside this network reach this machine only if the port is forwarded to it by hand.</source>
        <translation>Kivo ne demande pas au routeur de la maison de rediriger son port : les joueurs hors de ce réseau ne joignent cette machine que si le port y est redirigé à la main.</translation>
    </message>
    <message>
        <source>Kivo answers other Kivo programs on this machine&apos;s networks that look for games: they list this game.</source>
        <translation>Kivo répond aux autres programmes Kivo des réseaux de cette machine qui cherchent des parties : ils affichent cette partie.</translation>
    </message>
    <message>
        <source>Kivo answers nobody on this network who looks for games: players here connect by typing this machine&apos;s address.</source>
        <translation>Kivo ne répond à personne de ce réseau qui cherche des parties : les joueurs d&apos;ici se connectent en tapant l&apos;adresse de cette machine.</translation>
    </message>
</context>
<context>
    <name>TForm17</name>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Points to win.</source>
        <translation>Points pour gagner.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Ball</source>
        <translation>Balle</translation>
    </message>
    <message>
        <source>Trail On</source>
        <translation>Traînée</translation>
    </message>
    <message>
        <source>Trail Length:</source>
        <translation>Longueur de traînée :</translation>
    </message>
    <message>
        <source>Color: </source>
        <translation>Couleur : </translation>
    </message>
    <message>
        <source>Choose Color</source>
        <translation>Choisir la couleur</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Commandes</translation>
    </message>
    <message>
        <source>Player 1 Up:</source>
        <translation>Joueur 1 haut :</translation>
    </message>
    <message>
        <source>Player 1 Down:</source>
        <translation>Joueur 1 bas :</translation>
    </message>
    <message>
        <source>Player 2 Up:</source>
        <translation>Joueur 2 haut :</translation>
    </message>
    <message>
        <source>Player 2 Down:</source>
        <translation>Joueur 2 bas :</translation>
    </message>
    <message>
        <source>P1 uses mouse</source>
        <translation>J1 à la souris</translation>
    </message>
    <message>
        <source>P2 uses mouse</source>
        <translation>J2 à la souris</translation>
    </message>
    <message>
        <source>Mouse not used</source>
        <translation>Pas de souris</translation>
    </message>
    <message>
        <source>Open the network port on the router</source>
        <translation>Ouvrir le port réseau sur le routeur</translation>
    </message>
    <message>
        <source>While Kivo listens for network games it asks the home router (NAT-PMP or UPnP) to forward its port to this machine, for an hour at a time, renewed while it runs and removed when it ends.</source>
        <translation>Tant que Kivo attend des parties en réseau, il demande au routeur de la maison (NAT-PMP ou UPnP) de rediriger son port vers cette machine, une heure à la fois, renouvelée tant qu&apos;il tourne et retirée quand il se termine.</translation>
    </message>
    <message>
        <source>Let players on this network find this game</source>
        <translation>Laisser les joueurs de ce réseau trouver cette partie</translation>
    </message>
    <message>
        <source>While Kivo listens for network games it answers other Kivo programs on this machine&apos;s own networks that look for games (UDP port 28023), with this machine&apos;s name and port and whether a match is on.</source>
        <translation>Tant que Kivo attend des parties en réseau, il répond aux autres programmes Kivo des réseaux de cette machine qui cherchent des parties (port UDP 28023), avec le nom et le port de cette machine et si une partie est en cours.</translation>
    </message>
    <message>
        <source>Gamepads not available</source>
        <translation>Manettes indisponibles</translation>
    </message>
    <message>
        <source>1 gamepad connected</source>
        <translation>1 manette connectée</translation>
    </message>
    <message numerus="yes">
        <source>%n gamepads connected</source>
        <translation>
            <numerusform>%n manette connectée</numerusform>
            <numerusform>%n manettes connectées</numerusform>
        </translation>
    </message>
    <message>
        <source>Kivo was started with --no-port-mapping (or KIVO_NO_PORT_MAPPING=1): the router is not asked.</source>
        <translation>Kivo a été lancé avec --no-port-mapping (ou KIVO_NO_PORT_MAPPING=1) : le routeur n&apos;est pas sollicité.</translation>
    </message>
    <message>
        <source>Kivo was started with --no-discovery (or KIVO_NO_DISCOVERY=1): it answers nobody looking for games.</source>
        <translation>Kivo a été lancé avec --no-discovery (ou KIVO_NO_DISCOVERY=1) : il ne répond à personne qui cherche des parties.</translation>
    </message>
    <message>
        <source>Network and gamepads</source>
        <translation>Réseau et manettes</translation>
    </message>
</context>
<context>
    <name>TKivoSocket</name>
    <message>
        <source>Network error: %1</source>
        <translation>Erreur réseau : %1</translation>
    </message>
    <message>
        <source>Kivo cannot listen for network games on port %1: %2.<byte value="xd"/>%3<byte value="xd"/>You can still connect to another player.</source>
        <translation>Kivo ne peut pas attendre de parties en réseau sur le port %1 : %2.<byte value="xd"/>%3<byte value="xd"/>Tu peux quand même te connecter à un autre joueur.</translation>
    </message>
    <message>
        <source>a write to the other player failed: its program stopped reading, so the connection was closed.</source>
        <translation>l&apos;envoi à l&apos;autre joueur a échoué : son programme a cessé de lire, la connexion a donc été fermée.</translation>
    </message>
    <message>
        <source>the connection to the other player was lost.</source>
        <translation>la connexion avec l&apos;autre joueur a été perdue.</translation>
    </message>
    <message>
        <source>the other program closed the connection before the game started (it may be playing a game already). Press Connect to try again.</source>
        <translation>l&apos;autre programme a fermé la connexion avant le début de la partie (il joue peut-être déjà). Appuie sur Connecter pour réessayer.</translation>
    </message>
</context>
<context>
    <name>Tfrm</name>
    <message>
        <source>&amp;Save Game</source>
        <translation>&amp;Sauvegarder</translation>
    </message>
    <message>
        <source>&amp;Load Game</source>
        <translation>&amp;Charger</translation>
    </message>
    <message>
        <source>&amp;Pause (p)</source>
        <translation>&amp;Pause (p)</translation>
    </message>
    <message>
        <source>&amp;Resume (p)</source>
        <translation>&amp;Reprendre (p)</translation>
    </message>
    <message>
        <source>S&amp;tart (Enter)</source>
        <translation>&amp;Démarrer (Entrée)</translation>
    </message>
    <message>
        <source>S&amp;ettings</source>
        <translation>Ré&amp;glages</translation>
    </message>
    <message>
        <source>S&amp;ound Off</source>
        <translation>So&amp;n désactivé</translation>
    </message>
    <message>
        <source>S&amp;ound On</source>
        <translation>So&amp;n activé</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;À propos</translation>
    </message>
</context>
</TS>
