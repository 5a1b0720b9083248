<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>CoreText</name>
    <message>
        <source>Kivo V5.2<byte value="xd"/>A two-paddle ball game for the desktop.</source>
        <translation>Kivo V5.2<byte value="xd"/>Um jogo de bola com duas raquetes para o computador.</translation>
    </message>
    <message>
        <source>Are you sure you want to quit to the main menu?</source>
        <translation>Quer mesmo voltar ao menu principal?</translation>
    </message>
    <message>
        <source>You Won! Game Over.</source>
        <translation>Você venceu! Fim de jogo.</translation>
    </message>
    <message>
        <source>You Lost. Game Over.</source>
        <translation>Você perdeu. Fim de jogo.</translation>
    </message>
    <message>
        <source>You Won! 7hanks for playing!</source>
        <translation>Você venceu! 7odo o nosso obrigado por jogar!</translation>
    </message>
    <message>
        <source>You Lost. | You Won.<byte value="xd"/>       Game Over</source>
        <translation>Perdeu. | Venceu.<byte value="xd"/>       Fim de jogo</translation>
    </message>
    <message>
        <source>You Won. | You Lost.<byte value="xd"/>       Game Over</source>
        <translation>Venceu. | Perdeu.<byte value="xd"/>       Fim de jogo</translation>
    </message>
    <message>
        <source>Single player</source>
        <translation>Um jogador</translation>
    </message>
    <message>
        <source>Two players</source>
        <translation>Dois jogadores</translation>
    </message>
    <message>
        <source>Network (host)</source>
        <translation>Rede (anfitrião)</translation>
    </message>
    <message>
        <source>Network (client)</source>
        <translation>Rede (convidado)</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Desconhecido</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>An unknown error occurred.</source>
        <translation>Ocorreu um erro desconhecido.</translation>
    </message>
</context>
<context>
    <name>HostRow</name>
    <message>
        <source>%1 - %2 (in a match)</source>
        <translation>%1 - %2 (em partida)</translation>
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
        <translation>Pouco antes, a ida e volta levava %1 ms com %2 ms de jitter, e a conexão estava lenta.</translation>
    </message>
    <message>
        <source>Just before, the round trip took %1 ms with %2 ms of jitter.</source>
        <translation>Pouco antes, a ida e volta levava %1 ms com %2 ms de jitter.</translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter, and the link was slow.</source>
        <translation>Pouco antes, os pacotes do outro jogador chegavam com %1 ms de jitter, e a conexão estava lenta.</translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter.</source>
        <translation>Pouco antes, os pacotes do outro jogador chegavam com %1 ms de jitter.</translation>
    </message>
</context>
<context>
    <name>NetworkPresence</name>
    <message>
        <source>the outside address, for players anywhere</source>
        <translation>o endereço externo, para jogadores de qualquer lugar</translation>
    </message>
    <message>
        <source>the IPv6 address, for players anywhere on IPv6</source>
        <translation>o endereço IPv6, para jogadores de qualquer lugar por IPv6</translation>
    </message>
    <message>
        <source>this machine&apos;s address, for players on this network</source>
        <translation>o endereço desta máquina, para jogadores desta rede</translation>
    </message>
    <message>
        <source>port %1 needs a privilege</source>
        <translation>a porta %1 precisa de um privilégio</translation>
    </message>
    <message>
        <source>another program uses port %1</source>
        <translation>outro programa usa a porta %1</translation>
    </message>
    <message>
        <source>port %1 cannot be listened on</source>
        <translation>não é possível escutar na porta %1</translation>
    </message>
    <message>
        <source>Not hosting: %1. Without a chosen port Kivo hosts on %2.</source>
        <translation>Não está hospedando: %1. Sem uma porta escolhida o Kivo hospeda na %2.</translation>
    </message>
    <message>
        <source>Not hosting: %1.</source>
        <translation>Não está hospedando: %1.</translation>
    </message>
    <message>
        <source>Hosting on port %1: %2, and %3.</source>
        <translation>Hospedando na porta %1: %2, e %3.</translation>
    </message>
    <message>
        <source>Hosting on port %1: %2.</source>
        <translation>Hospedando na porta %1: %2.</translation>
    </message>
    <message>
        <source>Not hosting: %1</source>
        <translation>Não está hospedando: %1</translation>
    </message>
    <message>
        <source>Internet: router not asked</source>
        <translation>Internet: roteador não consultado</translation>
    </message>
    <message>
        <source>Internet: open</source>
        <translation>Internet: aberta</translation>
    </message>
    <message>
        <source>Internet: open over IPv6</source>
        <translation>Internet: aberta por IPv6</translation>
    </message>
    <message>
        <source>Internet: asking the router...</source>
        <translation>Internet: consultando o roteador...</translation>
    </message>
    <message>
        <source>Internet: closed, another router in front</source>
        <translation>Internet: fechada, outro roteador na frente</translation>
    </message>
    <message>
        <source>Internet: closed, no router answered</source>
        <translation>Internet: fechada, nenhum roteador respondeu</translation>
    </message>
    <message>
        <source>Internet: closed, the router said no</source>
        <translation>Internet: fechada, o roteador disse não</translation>
    </message>
    <message>
        <source>Internet: closed, port used by another machine</source>
        <translation>Internet: fechada, porta usada por outra máquina</translation>
    </message>
    <message>
        <source>Internet: closed, the router failed</source>
        <translation>Internet: fechada, o roteador falhou</translation>
    </message>
    <message>
        <source>This network: visible, on port %1</source>
        <translation>Esta rede: visível, na porta %1</translation>
    </message>
    <message>
        <source>This network: hidden, on port %1</source>
        <translation>Esta rede: oculto, na porta %1</translation>
    </message>
    <message>
        <source>This network: visible to others</source>
        <translation>Esta rede: visível para os outros</translation>
    </message>
    <message>
        <source>This network: hidden from others</source>
        <translation>Esta rede: oculto para os outros</translation>
    </message>
</context>
<context>
    <name>RegistryKey</name>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Não foi possível ler os dados de “%1”</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Tipo de dado inválido para “%1”</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>Não foi possível salvar os dados de “%1”</translation>
    </message>
</context>
<context>
    <name>ReplayList</name>
    <message>
        <source>Kivo Replays</source>
        <translation>Replays do Kivo</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modo</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Nível</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Placar</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Duração</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>Assistir</translation>
    </message>
    <message>
        <source>Open File...</source>
        <translation>Abrir arquivo...</translation>
    </message>
    <message>
        <source>Open Replay</source>
        <translation>Abrir replay</translation>
    </message>
    <message>
        <source>Kivo replays (*%1);;All files (*)</source>
        <translation>Replays do Kivo (*%1);;Todos os arquivos (*)</translation>
    </message>
    <message>
        <source>Kept in %1 (the last %2). To share a replay, send its file.</source>
        <translation>Guardados em %1 (os últimos %2). Para compartilhar um replay, envie o arquivo dele.</translation>
    </message>
    <message>
        <source>(cannot be played)</source>
        <translation>(não pode ser reproduzido)</translation>
    </message>
</context>
<context>
    <name>ReplayPlayer</name>
    <message>
        <source>Kivo Replay - %1</source>
        <translation>Replay do Kivo - %1</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Previous Point</source>
        <translation>Ponto anterior</translation>
    </message>
    <message>
        <source>Next Point</source>
        <translation>Próximo ponto</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Mais devagar</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Mais rápido</translation>
    </message>
    <message>
        <source>Sound Off</source>
        <translation>Som desligado</translation>
    </message>
    <message>
        <source>Sound On</source>
        <translation>Som ligado</translation>
    </message>
    <message>
        <source>This replay ends early: %1.</source>
        <translation>Este replay termina antes: %1.</translation>
    </message>
    <message>
        <source>Score: %1</source>
        <translation>Placar: %1</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>Cannot play %1: %2</source>
        <translation>Não é possível reproduzir %1: %2</translation>
    </message>
</context>
<context>
    <name>RouterWords</name>
    <message>
        <source>The other player should host.</source>
        <translation>O outro jogador deve hospedar.</translation>
    </message>
    <message>
        <source>Asking the router to forward port %1 to this machine...</source>
        <translation>Pedindo ao roteador que encaminhe a porta %1 para esta máquina...</translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4.</source>
        <translation>Jogadores de fora não conseguem alcançar esta máquina por IPv4.</translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4; the other player should host, or both use IPv6.</source>
        <translation>Jogadores de fora não conseguem alcançar esta máquina por IPv4; o outro jogador deve hospedar, ou os dois usam IPv6.</translation>
    </message>
    <message>
        <source>The provider shares the router&apos;s outside address (%1) among its customers.</source>
        <translation>O provedor divide o endereço externo do roteador (%1) entre seus clientes.</translation>
    </message>
    <message>
        <source>The router&apos;s outside address (%1) is private: another router stands between it and the internet.</source>
        <translation>O endereço externo do roteador (%1) é privado: outro roteador fica entre ele e a internet.</translation>
    </message>
    <message>
        <source>none</source>
        <translation>nenhum</translation>
    </message>
    <message>
        <source>The router reports an outside address the internet cannot reach (%1).</source>
        <translation>O roteador informa um endereço externo que a internet não alcança (%1).</translation>
    </message>
    <message>
        <source>Reachable from the internet at %1: give this to the other player.</source>
        <translation>Acessível pela internet em %1: passe isso para o outro jogador.</translation>
    </message>
    <message>
        <source>(The router&apos;s port %1 goes to another machine.)</source>
        <translation>(A porta %1 do roteador vai para outra máquina.)</translation>
    </message>
    <message>
        <source>(The router would not forward its port %1 here.)</source>
        <translation>(O roteador não quis encaminhar a porta %1 dele para cá.)</translation>
    </message>
    <message>
        <source>(The UPnP device at %1 forwards it: the default gateway offers no port forwarding.)</source>
        <translation>(O dispositivo UPnP em %1 faz o encaminhamento: o gateway padrão não oferece encaminhamento de portas.)</translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand.</source>
        <translation>Nenhum roteador respondeu a tempo: jogadores fora desta rede não alcançam esta máquina a menos que a porta %1 seja encaminhada para ela manualmente.</translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand, or the other player hosts.</source>
        <translation>Nenhum roteador respondeu a tempo: jogadores fora desta rede não alcançam esta máquina a menos que a porta %1 seja encaminhada para ela manualmente, ou o outro jogador hospede.</translation>
    </message>
    <message>
        <source>NAT-PMP result %1: %2</source>
        <translation>resultado NAT-PMP %1: %2</translation>
    </message>
    <message>
        <source>UPnP error %1: %2</source>
        <translation>erro UPnP %1: %2</translation>
    </message>
    <message>
        <source>The router refused to forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation>O roteador recusou encaminhar a porta %1 (%2): jogadores de fora não conseguem alcançar esta máquina.</translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine; Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation>O roteador já encaminha a porta %1 para outra máquina; o Kivo não mexeu nisso. Jogadores de fora alcançam aquela máquina, não esta: inicie o Kivo com outra porta (--port), ou deixe o outro jogador hospedar.</translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine (%2); Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation>O roteador já encaminha a porta %1 para outra máquina (%2); o Kivo não mexeu nisso. Jogadores de fora alcançam aquela máquina, não esta: inicie o Kivo com outra porta (--port), ou deixe o outro jogador hospedar.</translation>
    </message>
    <message>
        <source>The router answered but did not forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation>O roteador respondeu mas não encaminhou a porta %1 (%2): jogadores de fora não conseguem alcançar esta máquina.</translation>
    </message>
    <message>
        <source>Asking the router to let players outside in to this machine&apos;s IPv6 address %1...</source>
        <translation>Pedindo ao roteador que deixe jogadores de fora entrarem no endereço IPv6 %1 desta máquina...</translation>
    </message>
    <message>
        <source>Over IPv6, reachable from the internet at %1.</source>
        <translation>Por IPv6, acessível pela internet em %1.</translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which offers no way in to it from outside.</source>
        <translation>Por IPv6 esta máquina é %1, um endereço do lado LAN do roteador, que não oferece entrada de fora.</translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which refused to let players outside in to it (PCP result %2: %3).</source>
        <translation>Por IPv6 esta máquina é %1, um endereço do lado LAN do roteador, que recusou deixar jogadores de fora entrarem (resultado PCP %2: %3).</translation>
    </message>
</context>
<context>
    <name>SystemWords</name>
    <message>
        <source>Another program may be using that port, or the system may keep ports below 1024 for privileged programs. Start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable), or with neither: Kivo then hosts on port 2323 whenever port 23 cannot be had.</source>
        <translation>Talvez outro programa esteja usando essa porta, ou o sistema reserve as portas abaixo de 1024 para programas privilegiados. Inicie o Kivo com outra porta (--port N, por exemplo --port 2323, ou a variável KIVO_PORT), ou sem nenhuma das duas: o Kivo então hospeda na porta 2323 sempre que a 23 não estiver disponível.</translation>
    </message>
    <message>
        <source>Another program may be using that port, or Windows may keep it for itself (netsh interface ipv4 show excludedportrange protocol=tcp lists those ports). Close that program, or start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable). When Windows Defender Firewall asks whether Kivo may communicate on networks, allow it, or other players cannot connect to you.</source>
        <translation>Talvez outro programa esteja usando essa porta, ou o Windows a guarde para si (netsh interface ipv4 show excludedportrange protocol=tcp lista essas portas). Feche esse programa, ou inicie o Kivo com outra porta (--port N, por exemplo --port 2323, ou a variável KIVO_PORT). Quando o Firewall do Windows Defender perguntar se o Kivo pode se comunicar nas redes, permita, ou os outros jogadores não conseguirão se conectar a você.</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Play Single Player Kivo</source>
        <translation>Jogar Kivo sozinho</translation>
    </message>
    <message>
        <source>Play Two Player Kivo</source>
        <translation>Jogar Kivo a dois</translation>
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
        <translation>Lendário</translation>
    </message>
    <message>
        <source>Play Two Player Network Kivo</source>
        <translation>Jogar Kivo a dois em rede</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>Current IP Address: %1</source>
        <translation>Endereço IP atual: %1</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Desconhecido</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting</source>
        <translation>Nada para copiar: o Kivo não está hospedando</translation>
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
        <translation>Endereço IP inválido</translation>
    </message>
    <message>
        <source>Go!</source>
        <translation>Já!</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Configurações...</translation>
    </message>
    <message>
        <source>The settings window: whether Kivo asks the router to open its port, whether players on this network find this game, and the game&apos;s settings</source>
        <translation>A janela de configurações: se o Kivo pede ao roteador para abrir a porta dele, se jogadores desta rede encontram este jogo, e as configurações do jogo</translation>
    </message>
    <message>
        <source>Replays</source>
        <translation>Replays</translation>
    </message>
    <message>
        <source>The matches played on this computer, to watch again</source>
        <translation>As partidas jogadas neste computador, para assistir de novo</translation>
    </message>
    <message>
        <source>Details...</source>
        <translation>Detalhes...</translation>
    </message>
    <message>
        <source>Games on this network</source>
        <translation>Jogos nesta rede</translation>
    </message>
    <message>
        <source>Recent addresses</source>
        <translation>Endereços recentes</translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting.</source>
        <translation>Nada para copiar: o Kivo não está hospedando.</translation>
    </message>
    <message>
        <source>Copied %1: %2.</source>
        <translation>Copiado %1: %2.</translation>
    </message>
    <message>
        <source>Kivo does not ask the home router to forward its port: players outside this network reach this machine only if the port is forwarded to it by hand.</source>
        <translation>O Kivo não pede ao roteador de casa que encaminhe a porta dele: jogadores fora desta rede só alcançam esta máquina se a porta for encaminhada para ela à mão.</translation>
    </message>
    <message>
        <source>Kivo answers other Kivo programs on this machine&apos;s networks that look for games: they list this game.</source>
        <translation>O Kivo responde a outros programas Kivo nas redes desta máquina que procuram jogos: eles listam este jogo.</translation>
    </message>
    <message>
        <source>Kivo answers nobody on this network who looks for games: players here connect by typing this machine&apos;s address.</source>
        <translation>O Kivo não responde a ninguém nesta rede que procure jogos: jogadores daqui se conectam digitando o endereço desta máquina.</translation>
    </message>
</context>
<context>
    <name>TForm17</name>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Points to win.</source>
        <translation>Pontos para vencer.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Ball</source>
        <translation>Bola</translation>
    </message>
    <message>
        <source>Trail On</source>
        <translation>Rastro</translation>
    </message>
    <message>
        <source>Trail Length:</source>
        <translation>Tamanho do rastro:</translation>
    </message>
    <message>
        <source>Color: </source>
        <translation>Cor: </translation>
    </message>
    <message>
        <source>Choose Color</source>
        <translation>Escolher cor</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Controles</translation>
    </message>
    <message>
        <source>Player 1 Up:</source>
        <translation>Jogador 1 cima:</translation>
    </message>
    <message>
        <source>Player 1 Down:</source>
        <translation>Jogador 1 baixo:</translation>
    </message>
    <message>
        <source>Player 2 Up:</source>
        <translation>Jogador 2 cima:</translation>
    </message>
    <message>
        <source>Player 2 Down:</source>
        <translation>Jogador 2 baixo:</translation>
    </message>
    <message>
        <source>P1 uses mouse</source>
        <translation>J1 usa mouse</translation>
    </message>
    <message>
        <source>P2 uses mouse</source>
        <translation>J2 usa mouse</translation>
    </message>
    <message>
        <source>Mouse not used</source>
        <translation>Sem mouse</translation>
    </message>
    <message>
        <source>Open the network port on the router</source>
        <translation>Abrir a porta de rede no roteador</translation>
    </message>
    <message>
        <source>While Kivo listens for network games it asks the home router (NAT-PMP or UPnP) to forward its port to this machine, for an hour at a time, renewed while it runs and removed when it ends.</source>
        <translation>Enquanto o Kivo espera partidas em rede, ele pede ao roteador de casa (NAT-PMP ou UPnP) que encaminhe a porta dele para esta máquina, uma hora por vez, renovada enquanto roda e removida quando termina.</translation>
    </message>
    <message>
        <source>Let players on this network find this game</source>
        <translation>Deixar jogadores desta rede encontrarem este jogo</translation>
    </message>
    <message>
        <source>While Kivo listens for network games it answers other Kivo programs on this machine&apos;s own networks that look for games (UDP port 28023), with this machine&apos;s name and port and whether a match is on.</source>
        <translation>Enquanto o Kivo espera partidas em rede, ele responde a outros programas Kivo nas redes desta máquina que procuram jogos (porta UDP 28023), com o nome e a porta desta máquina e se há uma partida em andamento.</translation>
    </message>
    <message>
        <source>Gamepads not available</source>
        <translation>Controles indisponíveis</translation>
    </message>
    <message>
        <source>1 gamepad connected</source>
        <translation>1 controle conectado</translation>
    </message>
    <message numerus="yes">
        <source>%n gamepads connected</source>
        <translation>
            <numerusform>%n controle conectado</numerusform>
            <numerusform>%n controles conectados</numerusform>
        </translation>
    </message>
    <message>
        <source>Kivo was started with --no-port-mapping (or KIVO_NO_PORT_MAPPING=1): the router is not asked.</source>
        <translation>O Kivo foi iniciado com --no-port-mapping (ou KIVO_NO_PORT_MAPPING=1): o roteador não é consultado.</translation>
    </message>
    <message>
        <source>Kivo was started with --no-discovery (or KIVO_NO_DISCOVERY=1): it answers nobody looking for games.</source>
        <translation>O Kivo foi iniciado com --no-discovery (ou KIVO_NO_DISCOVERY=1): ele não responde a ninguém que procure jogos.</translation>
    </message>
    <message>
        <source>Network and gamepads</source>
        <translation>Rede e controles</translation>
    </message>
</context>
<context>
    <name>TKivoSocket</name>
    <message>
        <source>Network error: %1</source>
        <translation>Erro de rede: %1</translation>
    </message>
    <message>
        <source>Kivo cannot listen for network games on port %1: %2.<byte value="xd"/>%3<byte value="xd"/>You can still connect to another player.</source>
        <translation>O Kivo não consegue esperar partidas em rede na porta %1: %2.<byte value="xd"/>%3<byte value="xd"/>Você ainda pode se conectar a outro jogador.</translation>
    </message>
    <message>
        <source>a write to the other player failed: its program stopped reading, so the connection was closed.</source>
        <translation>um envio ao outro jogador falhou: o programa dele parou de ler, então a conexão foi fechada.</translation>
    </message>
    <message>
        <source>the connection to the other player was lost.</source>
        <translation>a conexão com o outro jogador caiu.</translation>
    </message>
    <message>
        <source>the other program closed the connection before the game started (it may be playing a game already). Press Connect to try again.</source>
        <translation>o outro programa fechou a conexão antes de o jogo começar (talvez já esteja jogando). Clique em Conectar para tentar de novo.</translation>
    </message>
</context>
<context>
    <name>Tfrm</name>
    <message>
        <source>&amp;Save Game</source>
        <translation>&amp;Salvar jogo</translation>
    </message>
    <message>
        <source>&amp;Load Game</source>
        <translation>&amp;Carregar jogo</translation>
    </message>
    <message>
        <source>&amp;Pause (p)</source>
        <translation>&amp;Pausar (p)</translation>
    </message>
    <message>
        <source>&amp;Resume (p)</source>
        <translation>C&amp;ontinuar (p)</translation>
    </message>
    <message>
        <source>S&amp;tart (Enter)</source>
        <translation>&amp;Iniciar (Enter)</translation>
    </message>
    <message>
        <source>S&amp;ettings</source>
        <translation>Con&amp;figurações</translation>
    </message>
    <message>
        <source>S&amp;ound Off</source>
        <translation>So&amp;m desligado</translation>
    </message>
    <message>
        <source>S&amp;ound On</source>
        <translation>So&amp;m ligado</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>So&amp;bre</translation>
    </message>
</context>
</TS>
