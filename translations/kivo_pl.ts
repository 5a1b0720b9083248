<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>CoreText</name>
    <message>
        <source>Kivo V5.2<byte value="xd"/>A two-paddle ball game for the desktop.</source>
        <translation>Kivo V5.2<byte value="xd"/>Gra w piłkę z dwiema paletkami na komputer.</translation>
    </message>
    <message>
        <source>Are you sure you want to quit to the main menu?</source>
        <translation>Na pewno chcesz wrócić do menu głównego?</translation>
    </message>
    <message>
        <source>You Won! Game Over.</source>
        <translation>Wygrana! Koniec gry.</translation>
    </message>
    <message>
        <source>You Lost. Game Over.</source>
        <translation>Przegrana. Koniec gry.</translation>
    </message>
    <message>
        <source>You Won! 7hanks for playing!</source>
        <translation>Wygrana! 7ysiączne dzięki za grę!</translation>
    </message>
    <message>
        <source>You Lost. | You Won.<byte value="xd"/>       Game Over</source>
        <translation>Przegrana. | Wygrana.<byte value="xd"/>       Koniec gry</translation>
    </message>
    <message>
        <source>You Won. | You Lost.<byte value="xd"/>       Game Over</source>
        <translation>Wygrana. | Przegrana.<byte value="xd"/>       Koniec gry</translation>
    </message>
    <message>
        <source>Single player</source>
        <translation>Jeden gracz</translation>
    </message>
    <message>
        <source>Two players</source>
        <translation>Dwóch graczy</translation>
    </message>
    <message>
        <source>Network (host)</source>
        <translation>Sieć (host)</translation>
    </message>
    <message>
        <source>Network (client)</source>
        <translation>Sieć (gość)</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Nieznany</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>An unknown error occurred.</source>
        <translation>Wystąpił nieznany błąd.</translation>
    </message>
</context>
<context>
    <name>HostRow</name>
    <message>
        <source>%1 - %2 (in a match)</source>
        <translation>%1 - %2 (w trakcie gry)</translation>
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
        <translation>RTT %1 ms, jitter %2 ms, wolne łącze</translation>
    </message>
    <message>
        <source>RTT %1 ms, jitter %2 ms</source>
        <translation>RTT %1 ms, jitter %2 ms</translation>
    </message>
    <message>
        <source>jitter %1 ms, slow link</source>
        <translation>jitter %1 ms, wolne łącze</translation>
    </message>
    <message>
        <source>jitter %1 ms</source>
        <translation>jitter %1 ms</translation>
    </message>
    <message>
        <source>Just before, the round trip took %1 ms with %2 ms of jitter, and the link was slow.</source>
        <translation>Tuż przedtem podróż w obie strony trwała %1 ms przy jitterze %2 ms, a łącze było wolne.</translation>
    </message>
    <message>
        <source>Just before, the round trip took %1 ms with %2 ms of jitter.</source>
        <translation>Tuż przedtem podróż w obie strony trwała %1 ms przy jitterze %2 ms.</translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter, and the link was slow.</source>
        <translation>Tuż przedtem pakiety drugiego gracza przychodziły z jitterem %1 ms, a łącze było wolne.</translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter.</source>
        <translation>Tuż przedtem pakiety drugiego gracza przychodziły z jitterem %1 ms.</translation>
    </message>
</context>
<context>
    <name>NetworkPresence</name>
    <message>
        <source>the outside address, for players anywhere</source>
        <translation>adres zewnętrzny, dla graczy z dowolnego miejsca</translation>
    </message>
    <message>
        <source>the IPv6 address, for players anywhere on IPv6</source>
        <translation>adres IPv6, dla graczy z dowolnego miejsca przez IPv6</translation>
    </message>
    <message>
        <source>this machine&apos;s address, for players on this network</source>
        <translation>adres tego komputera, dla graczy w tej sieci</translation>
    </message>
    <message>
        <source>port %1 needs a privilege</source>
        <translation>port %1 wymaga uprawnień</translation>
    </message>
    <message>
        <source>another program uses port %1</source>
        <translation>inny program używa portu %1</translation>
    </message>
    <message>
        <source>port %1 cannot be listened on</source>
        <translation>nie można nasłuchiwać na porcie %1</translation>
    </message>
    <message>
        <source>Not hosting: %1. Without a chosen port Kivo hosts on %2.</source>
        <translation>Kivo nie hostuje: %1. Bez wybranego portu Kivo hostuje na %2.</translation>
    </message>
    <message>
        <source>Not hosting: %1.</source>
        <translation>Kivo nie hostuje: %1.</translation>
    </message>
    <message>
        <source>Hosting on port %1: %2, and %3.</source>
        <translation>Hostowanie na porcie %1: %2, a %3.</translation>
    </message>
    <message>
        <source>Hosting on port %1: %2.</source>
        <translation>Hostowanie na porcie %1: %2.</translation>
    </message>
    <message>
        <source>Not hosting: %1</source>
        <translation>Kivo nie hostuje: %1</translation>
    </message>
    <message>
        <source>Internet: router not asked</source>
        <translation>Internet: router nie pytany</translation>
    </message>
    <message>
        <source>Internet: open</source>
        <translation>Internet: otwarty</translation>
    </message>
    <message>
        <source>Internet: open over IPv6</source>
        <translation>Internet: otwarty przez IPv6</translation>
    </message>
    <message>
        <source>Internet: asking the router...</source>
        <translation>Internet: pytanie routera...</translation>
    </message>
    <message>
        <source>Internet: closed, another router in front</source>
        <translation>Internet: zamknięty, inny router przed nim</translation>
    </message>
    <message>
        <source>Internet: closed, no router answered</source>
        <translation>Internet: zamknięty, żaden router nie odpowiedział</translation>
    </message>
    <message>
        <source>Internet: closed, the router said no</source>
        <translation>Internet: zamknięty, router odmówił</translation>
    </message>
    <message>
        <source>Internet: closed, port used by another machine</source>
        <translation>Internet: zamknięty, port zajęty przez inny komputer</translation>
    </message>
    <message>
        <source>Internet: closed, the router failed</source>
        <translation>Internet: zamknięty, błąd routera</translation>
    </message>
    <message>
        <source>This network: visible, on port %1</source>
        <translation>Ta sieć: widoczny, na porcie %1</translation>
    </message>
    <message>
        <source>This network: hidden, on port %1</source>
        <translation>Ta sieć: ukryty, na porcie %1</translation>
    </message>
    <message>
        <source>This network: visible to others</source>
        <translation>Ta sieć: widoczny dla innych</translation>
    </message>
    <message>
        <source>This network: hidden from others</source>
        <translation>Ta sieć: ukryty przed innymi</translation>
    </message>
</context>
<context>
    <name>RegistryKey</name>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Nie udało się odczytać danych „%1”</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Nieprawidłowy typ danych dla „%1”</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>Nie udało się zapisać danych „%1”</translation>
    </message>
</context>
<context>
    <name>ReplayList</name>
    <message>
        <source>Kivo Replays</source>
        <translation>Powtórki Kivo</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Tryb</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Poziom</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Wynik</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Czas</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Oglądaj</translation>
    </message>
    <message>
        <source>Open File...</source>
        <translation>Otwórz plik...</translation>
    </message>
    <message>
        <source>Open Replay</source>
        <translation>Otwórz powtórkę</translation>
    </message>
    <message>
        <source>Kivo replays (*%1);;All files (*)</source>
        <translation>Powtórki Kivo (*%1);;Wszystkie pliki (*)</translation>
    </message>
    <message>
        <source>Kept in %1 (the last %2). To share a replay, send its file.</source>
        <translation>Przechowywane w %1 (ostatnie %2). Aby udostępnić powtórkę, wyślij jej plik.</translation>
    </message>
    <message>
        <source>(cannot be played)</source>
        <translation>(nie da się odtworzyć)</translation>
    </message>
</context>
<context>
    <name>ReplayPlayer</name>
    <message>
        <source>Kivo Replay - %1</source>
        <translation>Powtórka Kivo - %1</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pauza</translation>
    </message>
    <message>
        <source>Previous Point</source>
        <translation>Poprzedni punkt</translation>
    </message>
    <message>
        <source>Next Point</source>
        <translation>Następny punkt</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Wolniej</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Szybciej</translation>
    </message>
    <message>
        <source>Sound Off</source>
        <translation>Dźwięk wył.</translation>
    </message>
    <message>
        <source>Sound On</source>
        <translation>Dźwięk wł.</translation>
    </message>
    <message>
        <source>This replay ends early: %1.</source>
        <translation>Ta powtórka kończy się wcześniej: %1.</translation>
    </message>
    <message>
        <source>Score: %1</source>
        <translation>Wynik: %1</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Odtwórz</translation>
    </message>
    <message>
        <source>Cannot play %1: %2</source>
        <translation>Nie można odtworzyć %1: %2</translation>
    </message>
</context>
<context>
    <name>RouterWords</name>
    <message>
        <source>The other player should host.</source>
        <translation>Hostować powinien drugi gracz.</translation>
    </message>
    <message>
        <source>Asking the router to forward port %1 to this machine...</source>
        <translation>Prośba do routera o przekierowanie portu %1 na ten komputer...</translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4.</source>
        <translation>Gracze z zewnątrz nie dotrą do tego komputera przez IPv4.</translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4; the other player should host, or both use IPv6.</source>
        <translation>Gracze z zewnątrz nie dotrą do tego komputera przez IPv4; hostować powinien drugi gracz albo obaj użyjcie IPv6.</translation>
    </message>
    <message>
        <source>The provider shares the router&apos;s outside address (%1) among its customers.</source>
        <translation>Dostawca dzieli zewnętrzny adres routera (%1) między swoich klientów.</translation>
    </message>
    <message>
        <source>The router&apos;s outside address (%1) is private: another router stands between it and the internet.</source>
        <translation>Zewnętrzny adres routera (%1) jest prywatny: między nim a internetem stoi kolejny router.</translation>
    </message>
    <message>
        <source>none</source>
        <translation>brak</translation>
    </message>
    <message>
        <source>The router reports an outside address the internet cannot reach (%1).</source>
        <translation>Router podaje adres zewnętrzny, do którego internet nie dociera (%1).</translation>
    </message>
    <message>
        <source>Reachable from the internet at %1: give this to the other player.</source>
        <translation>Osiągalny z internetu pod %1: podaj to drugiemu graczowi.</translation>
    </message>
    <message>
        <source>(The router&apos;s port %1 goes to another machine.)</source>
        <translation>(Port %1 routera prowadzi do innego komputera.)</translation>
    </message>
    <message>
        <source>(The router would not forward its port %1 here.)</source>
        <translation>(Router nie chciał przekierować tu swojego portu %1.)</translation>
    </message>
    <message>
        <source>(The UPnP device at %1 forwards it: the default gateway offers no port forwarding.)</source>
        <translation>(Przekierowuje go urządzenie UPnP pod %1: brama domyślna nie oferuje przekierowania portów.)</translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand.</source>
        <translation>Żaden router nie odpowiedział na czas: gracze spoza tej sieci nie dotrą do tego komputera, chyba że port %1 zostanie na niego przekierowany ręcznie.</translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand, or the other player hosts.</source>
        <translation>Żaden router nie odpowiedział na czas: gracze spoza tej sieci nie dotrą do tego komputera, chyba że port %1 zostanie na niego przekierowany ręcznie albo hostować będzie drugi gracz.</translation>
    </message>
    <message>
        <source>NAT-PMP result %1: %2</source>
        <translation>wynik NAT-PMP %1: %2</translation>
    </message>
    <message>
        <source>UPnP error %1: %2</source>
        <translation>błąd UPnP %1: %2</translation>
    </message>
    <message>
        <source>The router refused to forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation>Router odmówił przekierowania portu %1 (%2): gracze z zewnątrz nie dotrą do tego komputera.</translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine; Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation>Router już przekierowuje port %1 na inny komputer; Kivo tego nie ruszał. Gracze z zewnątrz trafiają do tamtego komputera, nie do tego: uruchom Kivo z innym portem (--port) albo pozwól hostować drugiemu graczowi.</translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine (%2); Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation>Router już przekierowuje port %1 na inny komputer (%2); Kivo tego nie ruszał. Gracze z zewnątrz trafiają do tamtego komputera, nie do tego: uruchom Kivo z innym portem (--port) albo pozwól hostować drugiemu graczowi.</translation>
    </message>
    <message>
        <source>The router answered but did not forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation>Router odpowiedział, ale nie przekierował portu %1 (%2): gracze z zewnątrz nie dotrą do tego komputera.</translation>
    </message>
    <message>
        <source>Asking the router to let players outside in to this machine&apos;s IPv6 address %1...</source>
        <translation>Prośba do routera o wpuszczenie graczy z zewnątrz na adres IPv6 %1 tego komputera...</translation>
    </message>
    <message>
        <source>Over IPv6, reachable from the internet at %1.</source>
        <translation>Przez IPv6 osiągalny z internetu pod %1.</translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which offers no way in to it from outside.</source>
        <translation>Przez IPv6 ten komputer to %1, adres po stronie LAN routera, który nie daje wejścia z zewnątrz.</translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which refused to let players outside in to it (PCP result %2: %3).</source>
        <translation>Przez IPv6 ten komputer to %1, adres po stronie LAN routera, który odmówił wpuszczenia graczy z zewnątrz (wynik PCP %2: %3).</translation>
    </message>
</context>
<context>
    <name>SystemWords</name>
    <message>
        <source>Another program may be using that port, or the system may keep ports below 1024 for privileged programs. Start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable), or with neither: Kivo then hosts on port 2323 whenever port 23 cannot be had.</source>
        <translation>Być może inny program używa tego portu albo system zostawia porty poniżej 1024 programom uprzywilejowanym. Uruchom Kivo z innym portem (--port N, na przykład --port 2323, albo zmienna KIVO_PORT) albo bez żadnego z nich: Kivo hostuje wtedy na porcie 2323, kiedy tylko port 23 jest niedostępny.</translation>
    </message>
    <message>
        <source>Another program may be using that port, or Windows may keep it for itself (netsh interface ipv4 show excludedportrange protocol=tcp lists those ports). Close that program, or start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable). When Windows Defender Firewall asks whether Kivo may communicate on networks, allow it, or other players cannot connect to you.</source>
        <translation>Być może inny program używa tego portu albo Windows zostawia go dla siebie (netsh interface ipv4 show excludedportrange protocol=tcp wyświetla te porty). Zamknij ten program albo uruchom Kivo z innym portem (--port N, na przykład --port 2323, albo zmienna KIVO_PORT). Gdy Zapora Windows Defender zapyta, czy Kivo może komunikować się w sieciach, zezwól, bo inaczej inni gracze nie połączą się z tobą.</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Play Single Player Kivo</source>
        <translation>Graj w Kivo w pojedynkę</translation>
    </message>
    <message>
        <source>Play Two Player Kivo</source>
        <translation>Graj w Kivo we dwóch</translation>
    </message>
    <message>
        <source>Timid</source>
        <translation>Nieśmiały</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normalny</translation>
    </message>
    <message>
        <source>Heroic</source>
        <translation>Heroiczny</translation>
    </message>
    <message>
        <source>Legendary</source>
        <translation>Legendarny</translation>
    </message>
    <message>
        <source>Play Two Player Network Kivo</source>
        <translation>Graj w Kivo we dwóch przez sieć</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Połącz</translation>
    </message>
    <message>
        <source>Current IP Address: %1</source>
        <translation>Bieżący adres IP: %1</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Nieznany</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopiuj</translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting</source>
        <translation>Nie ma czego kopiować: Kivo nie hostuje</translation>
    </message>
    <message>
        <source>Copy %1, %2</source>
        <translation>Kopiuj %1, %2</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Łączenie...</translation>
    </message>
    <message>
        <source>Invalid IP Address</source>
        <translation>Nieprawidłowy adres IP</translation>
    </message>
    <message>
        <source>Go!</source>
        <translation>Start!</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Ustawienia...</translation>
    </message>
    <message>
        <source>The settings window: whether Kivo asks the router to open its port, whether players on this network find this game, and the game&apos;s settings</source>
        <translation>Okno ustawień: czy Kivo prosi router o otwarcie swojego portu, czy gracze w tej sieci znajdą tę grę, oraz ustawienia gry</translation>
    </message>
    <message>
        <source>Replays</source>
        <translation>Powtórki</translation>
    </message>
    <message>
        <source>The matches played on this computer, to watch again</source>
        <translation>Mecze rozegrane na tym komputerze, do ponownego obejrzenia</translation>
    </message>
    <message>
        <source>Details...</source>
        <translation>Szczegóły...</translation>
    </message>
    <message>
        <source>Games on this network</source>
        <translation>Gry w tej sieci</translation>
    </message>
    <message>
        <source>Recent addresses</source>
        <translation>Ostatnie adresy</translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting.</source>
        <translation>Nie ma czego kopiować: Kivo nie hostuje.</translation>
    </message>
    <message>
        <source>Copied %1: %2.</source>
        <translation>Skopiowano %1: %2.</translation>
    </message>
    <message>
        <source>Kivo does not ask the home router to forward its port: players outside this network reach this machine only if the port is forwarded to it by hand.</source>
        <translation>Kivo nie prosi domowego routera o przekierowanie swojego portu: gracze spoza tej sieci dotrą do tego komputera tylko wtedy, gdy port zostanie do niego przekierowany ręcznie.</translation>
    </message>
    <message>
        <source>Kivo answers other Kivo programs on this machine&apos;s networks that look for games: they list this game.</source>
        <translation>Kivo odpowiada innym programom Kivo w sieciach tego komputera, które szukają gier: pokazują one tę grę.</translation>
    </message>
    <message>
        <source>Kivo answers nobody on this network who looks for games: players here connect by typing this machine&apos;s address.</source>
        <translation>Kivo nie odpowiada nikomu w tej sieci, kto szuka gier: gracze stąd łączą się, wpisując adres tego komputera.</translation>
    </message>
</context>
<context>
    <name>TForm17</name>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>Points to win.</source>
        <translation>Punkty do wygranej.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Ball</source>
        <translation>Piłka</translation>
    </message>
    <message>
        <source>Trail On</source>
        <translation>Smuga</translation>
    </message>
    <message>
        <source>Trail Length:</source>
        <translation>Długość smugi:</translation>
    </message>
    <message>
        <source>Color: </source>
        <translation>Kolor: </translation>
    </message>
    <message>
        <source>Choose Color</source>
        <translation>Wybierz kolor</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Sterowanie</translation>
    </message>
    <message>
        <source>Player 1 Up:</source>
        <translation>Gracz 1 w górę:</translation>
    </message>
    <message>
        <source>Player 1 Down:</source>
        <translation>Gracz 1 w dół:</translation>
    </message>
    <message>
        <source>Player 2 Up:</source>
        <translation>Gracz 2 w górę:</translation>
    </message>
    <message>
        <source>Player 2 Down:</source>
        <translation>Gracz 2 w dół:</translation>
    </message>
    <message>
        <source>P1 uses mouse</source>
        <translation>G1 używa myszy</translation>
    </message>
    <message>
        <source>P2 uses mouse</source>
        <translation>G2 używa myszy</translation>
    </message>
    <message>
        <source>Mouse not used</source>
        <translation>Bez myszy</translation>
    </message>
    <message>
        <source>Open the network port on the router</source>
        <translation>Otwórz port sieciowy na routerze</translation>
    </message>
    <message>
        <source>While Kivo listens for network games it asks the home router (NAT-PMP or UPnP) to forward its port to this machine, for an hour at a time, renewed while it runs and removed when it ends.</source>
        <translation>Gdy Kivo czeka na gry sieciowe, prosi domowy router (NAT-PMP lub UPnP) o przekierowanie swojego portu na ten komputer, za każdym razem na godzinę, odnawiane podczas działania i usuwane na koniec.</translation>
    </message>
    <message>
        <source>Let players on this network find this game</source>
        <translation>Pozwól graczom w tej sieci znaleźć tę grę</translation>
    </message>
    <message>
        <source>While Kivo listens for network games it answers other Kivo programs on this machine&apos;s own networks that look for games (UDP port 28023), with this machine&apos;s name and port and whether a match is on.</source>
        <translation>Gdy Kivo czeka na gry sieciowe, odpowiada innym programom Kivo w sieciach tego komputera, które szukają gier (port UDP 28023), podając nazwę i port tego komputera oraz czy trwa mecz.</translation>
    </message>
    <message>
        <source>Gamepads not available</source>
        <translation>Pady niedostępne</translation>
    </message>
    <message>
        <source>1 gamepad connected</source>
        <translation>1 pad podłączony</translation>
    </message>
    <message numerus="yes">
        <source>%n gamepads connected</source>
        <translation>
            <numerusform>%n pad podłączony</numerusform>
            <numerusform>%n pady podłączone</numerusform>
            <numerusform>%n padów podłączonych</numerusform>
        </translation>
    </message>
    <message>
        <source>Kivo was started with --no-port-mapping (or KIVO_NO_PORT_MAPPING=1): the router is not asked.</source>
        <translation>Kivo uruchomiono z --no-port-mapping (lub KIVO_NO_PORT_MAPPING=1): router nie jest pytany.</translation>
    </message>
    <message>
        <source>Kivo was started with --no-discovery (or KIVO_NO_DISCOVERY=1): it answers nobody looking for games.</source>
        <translation>Kivo uruchomiono z --no-discovery (lub KIVO_NO_DISCOVERY=1): nie odpowiada nikomu, kto szuka gier.</translation>
    </message>
    <message>
        <source>Network and gamepads</source>
        <translation>Sieć i pady</translation>
    </message>
</context>
<context>
    <name>TKivoSocket</name>
    <message>
        <source>Network error: %1</source>
        <translation>Błąd sieci: %1</translation>
    </message>
    <message>
        <source>Kivo cannot listen for network games on port %1: %2.<byte value="xd"/>%3<byte value="xd"/>You can still connect to another player.</source>
        <translation>Kivo nie może czekać na gry sieciowe na porcie %1: %2.<byte value="xd"/>%3<byte value="xd"/>Nadal możesz połączyć się z innym graczem.</translation>
    </message>
    <message>
        <source>a write to the other player failed: its program stopped reading, so the connection was closed.</source>
        <translation>wysyłanie do drugiego gracza nie powiodło się: jego program przestał czytać, więc połączenie zamknięto.</translation>
    </message>
    <message>
        <source>the connection to the other player was lost.</source>
        <translation>połączenie z drugim graczem zostało zerwane.</translation>
    </message>
    <message>
        <source>the other program closed the connection before the game started (it may be playing a game already). Press Connect to try again.</source>
        <translation>drugi program zamknął połączenie przed rozpoczęciem gry (może już gra). Naciśnij Połącz, aby spróbować ponownie.</translation>
    </message>
</context>
<context>
    <name>Tfrm</name>
    <message>
        <source>&amp;Save Game</source>
        <translation>&amp;Zapisz grę</translation>
    </message>
    <message>
        <source>&amp;Load Game</source>
        <translation>&amp;Wczytaj grę</translation>
    </message>
    <message>
        <source>&amp;Pause (p)</source>
        <translation>&amp;Pauza (p)</translation>
    </message>
    <message>
        <source>&amp;Resume (p)</source>
        <translation>Wz&amp;nów (p)</translation>
    </message>
    <message>
        <source>S&amp;tart (Enter)</source>
        <translation>&amp;Start (Enter)</translation>
    </message>
    <message>
        <source>S&amp;ettings</source>
        <translation>&amp;Ustawienia</translation>
    </message>
    <message>
        <source>S&amp;ound Off</source>
        <translation>&amp;Dźwięk wył.</translation>
    </message>
    <message>
        <source>S&amp;ound On</source>
        <translation>&amp;Dźwięk wł.</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;O grze</translation>
    </message>
</context>
</TS>
