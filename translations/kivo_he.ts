<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="he">
<context>
    <name>CoreText</name>
    <message>
        <source>Kivo V5.2<byte value="xd"/>A two-paddle ball game for the desktop.</source>
        <translation>Kivo V5.2<byte value="xd"/>משחק כדור עם שני מחבטים למחשב.</translation>
    </message>
    <message>
        <source>Are you sure you want to quit to the main menu?</source>
        <translation>לצאת באמת לתפריט הראשי?</translation>
    </message>
    <message>
        <source>You Won! Game Over.</source>
        <translation>ניצחת! המשחק נגמר.</translation>
    </message>
    <message>
        <source>You Lost. Game Over.</source>
        <translation>הפסדת. המשחק נגמר.</translation>
    </message>
    <message>
        <source>You Won! 7hanks for playing!</source>
        <translation>ניצחת! תודה רבה על המשחק!</translation>
    </message>
    <message>
        <source>You Lost. | You Won.<byte value="xd"/>       Game Over</source>
        <translation>הפסד. | ניצחון.<byte value="xd"/>       המשחק נגמר</translation>
    </message>
    <message>
        <source>You Won. | You Lost.<byte value="xd"/>       Game Over</source>
        <translation>ניצחון. | הפסד.<byte value="xd"/>       המשחק נגמר</translation>
    </message>
    <message>
        <source>Single player</source>
        <translation>שחקן יחיד</translation>
    </message>
    <message>
        <source>Two players</source>
        <translation>שני שחקנים</translation>
    </message>
    <message>
        <source>Network (host)</source>
        <translation>רשת (מארח)</translation>
    </message>
    <message>
        <source>Network (client)</source>
        <translation>רשת (אורח)</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>לא ידוע</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>An unknown error occurred.</source>
        <translation>אירעה שגיאה לא ידועה.</translation>
    </message>
</context>
<context>
    <name>HostRow</name>
    <message>
        <source>%1 - %2 (in a match)</source>
        <translation>%1 - %2 (במשחק)</translation>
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
        <translation>RTT %1 ms, ריצוד %2 ms, קישור איטי</translation>
    </message>
    <message>
        <source>RTT %1 ms, jitter %2 ms</source>
        <translation>RTT %1 ms, ריצוד %2 ms</translation>
    </message>
    <message>
        <source>jitter %1 ms, slow link</source>
        <translation>ריצוד %1 ms, קישור איטי</translation>
    </message>
    <message>
        <source>jitter %1 ms</source>
        <translation>ריצוד %1 ms</translation>
    </message>
    <message>
        <source>Just before, the round trip took %1 ms with %2 ms of jitter, and the link was slow.</source>
        <translation>רגע לפני כן הלוך ושוב ארך %1 ms עם ריצוד של %2 ms, והקישור היה איטי.</translation>
    </message>
    <message>
        <source>Just before, the round trip took %1 ms with %2 ms of jitter.</source>
        <translation>רגע לפני כן הלוך ושוב ארך %1 ms עם ריצוד של %2 ms.</translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter, and the link was slow.</source>
        <translation>רגע לפני כן החבילות של השחקן השני הגיעו עם ריצוד של %1 ms, והקישור היה איטי.</translation>
    </message>
    <message>
        <source>Just before, the other player&apos;s packets came with %1 ms of jitter.</source>
        <translation>רגע לפני כן החבילות של השחקן השני הגיעו עם ריצוד של %1 ms.</translation>
    </message>
</context>
<context>
    <name>NetworkPresence</name>
    <message>
        <source>the outside address, for players anywhere</source>
        <translation>הכתובת החיצונית, לשחקנים מכל מקום</translation>
    </message>
    <message>
        <source>the IPv6 address, for players anywhere on IPv6</source>
        <translation>כתובת ה-IPv6, לשחקנים מכל מקום ב-IPv6</translation>
    </message>
    <message>
        <source>this machine&apos;s address, for players on this network</source>
        <translation>הכתובת של המחשב הזה, לשחקנים ברשת הזאת</translation>
    </message>
    <message>
        <source>port %1 needs a privilege</source>
        <translation>פורט %1 דורש הרשאה</translation>
    </message>
    <message>
        <source>another program uses port %1</source>
        <translation>תוכנה אחרת משתמשת בפורט %1</translation>
    </message>
    <message>
        <source>port %1 cannot be listened on</source>
        <translation>אי אפשר להאזין בפורט %1</translation>
    </message>
    <message>
        <source>Not hosting: %1. Without a chosen port Kivo hosts on %2.</source>
        <translation>לא מארח: %1. בלי פורט שנבחר Kivo מארח בפורט %2.</translation>
    </message>
    <message>
        <source>Not hosting: %1.</source>
        <translation>לא מארח: %1.</translation>
    </message>
    <message>
        <source>Hosting on port %1: %2, and %3.</source>
        <translation>מארח בפורט %1: %2, וגם %3.</translation>
    </message>
    <message>
        <source>Hosting on port %1: %2.</source>
        <translation>מארח בפורט %1: %2.</translation>
    </message>
    <message>
        <source>Not hosting: %1</source>
        <translation>לא מארח: %1</translation>
    </message>
    <message>
        <source>Internet: router not asked</source>
        <translation>אינטרנט: לא שאלנו את הנתב</translation>
    </message>
    <message>
        <source>Internet: open</source>
        <translation>אינטרנט: פתוח</translation>
    </message>
    <message>
        <source>Internet: open over IPv6</source>
        <translation>אינטרנט: פתוח ב-IPv6</translation>
    </message>
    <message>
        <source>Internet: asking the router...</source>
        <translation>אינטרנט: שואל את הנתב...</translation>
    </message>
    <message>
        <source>Internet: closed, another router in front</source>
        <translation>אינטרנט: סגור, נתב נוסף לפניו</translation>
    </message>
    <message>
        <source>Internet: closed, no router answered</source>
        <translation>אינטרנט: סגור, אף נתב לא ענה</translation>
    </message>
    <message>
        <source>Internet: closed, the router said no</source>
        <translation>אינטרנט: סגור, הנתב סירב</translation>
    </message>
    <message>
        <source>Internet: closed, port used by another machine</source>
        <translation>אינטרנט: סגור, הפורט בשימוש מחשב אחר</translation>
    </message>
    <message>
        <source>Internet: closed, the router failed</source>
        <translation>אינטרנט: סגור, הנתב נכשל</translation>
    </message>
    <message>
        <source>This network: visible, on port %1</source>
        <translation>הרשת הזאת: גלוי, בפורט %1</translation>
    </message>
    <message>
        <source>This network: hidden, on port %1</source>
        <translation>הרשת הזאת: מוסתר, בפורט %1</translation>
    </message>
    <message>
        <source>This network: visible to others</source>
        <translation>הרשת הזאת: גלוי לאחרים</translation>
    </message>
    <message>
        <source>This network: hidden from others</source>
        <translation>הרשת הזאת: מוסתר מאחרים</translation>
    </message>
</context>
<context>
    <name>RegistryKey</name>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>לא ניתן לקרוא את הנתונים של &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>סוג נתונים לא תקין עבור &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>לא ניתן לשמור את הנתונים של &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>ReplayList</name>
    <message>
        <source>Kivo Replays</source>
        <translation>שידורים חוזרים של Kivo</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>תאריך</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>מצב</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>רמה</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>תוצאה</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>משך</translation>
    </message>
    <message>
        <source>Watch</source>
        <translation>צפה</translation>
    </message>
    <message>
        <source>Open File...</source>
        <translation>פתח קובץ...</translation>
    </message>
    <message>
        <source>Open Replay</source>
        <translation>פתח שידור חוזר</translation>
    </message>
    <message>
        <source>Kivo replays (*%1);;All files (*)</source>
        <translation>שידורים חוזרים של Kivo (*%1);;כל הקבצים (*)</translation>
    </message>
    <message>
        <source>Kept in %1 (the last %2). To share a replay, send its file.</source>
        <translation>נשמרים ב-%1 (%2 האחרונים). כדי לשתף שידור חוזר, שלח את הקובץ שלו.</translation>
    </message>
    <message>
        <source>(cannot be played)</source>
        <translation>(לא ניתן לנגן)</translation>
    </message>
</context>
<context>
    <name>ReplayPlayer</name>
    <message>
        <source>Kivo Replay - %1</source>
        <translation>שידור חוזר של Kivo - %1</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>השהיה</translation>
    </message>
    <message>
        <source>Previous Point</source>
        <translation>הנקודה הקודמת</translation>
    </message>
    <message>
        <source>Next Point</source>
        <translation>הנקודה הבאה</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>לאט יותר</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>מהר יותר</translation>
    </message>
    <message>
        <source>Sound Off</source>
        <translation>כיבוי צליל</translation>
    </message>
    <message>
        <source>Sound On</source>
        <translation>הפעלת צליל</translation>
    </message>
    <message>
        <source>This replay ends early: %1.</source>
        <translation>השידור החוזר הזה נגמר מוקדם: %1.</translation>
    </message>
    <message>
        <source>Score: %1</source>
        <translation>תוצאה: %1</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>נגן</translation>
    </message>
    <message>
        <source>Cannot play %1: %2</source>
        <translation>לא ניתן לנגן את %1: %2</translation>
    </message>
</context>
<context>
    <name>RouterWords</name>
    <message>
        <source>The other player should host.</source>
        <translation>השחקן השני צריך לארח.</translation>
    </message>
    <message>
        <source>Asking the router to forward port %1 to this machine...</source>
        <translation>מבקש מהנתב להעביר את פורט %1 למחשב הזה...</translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4.</source>
        <translation>שחקנים מבחוץ לא יכולים להגיע למחשב הזה ב-IPv4.</translation>
    </message>
    <message>
        <source>Players outside cannot reach this machine over IPv4; the other player should host, or both use IPv6.</source>
        <translation>שחקנים מבחוץ לא יכולים להגיע למחשב הזה ב-IPv4; השחקן השני צריך לארח, או ששניכם תשתמשו ב-IPv6.</translation>
    </message>
    <message>
        <source>The provider shares the router&apos;s outside address (%1) among its customers.</source>
        <translation>הספק משתף את הכתובת החיצונית של הנתב (%1) בין הלקוחות שלו.</translation>
    </message>
    <message>
        <source>The router&apos;s outside address (%1) is private: another router stands between it and the internet.</source>
        <translation>הכתובת החיצונית של הנתב (%1) פרטית: נתב נוסף עומד בינו לבין האינטרנט.</translation>
    </message>
    <message>
        <source>none</source>
        <translation>אין</translation>
    </message>
    <message>
        <source>The router reports an outside address the internet cannot reach (%1).</source>
        <translation>הנתב מדווח על כתובת חיצונית שהאינטרנט לא יכול להגיע אליה (%1).</translation>
    </message>
    <message>
        <source>Reachable from the internet at %1: give this to the other player.</source>
        <translation>נגיש מהאינטרנט בכתובת %1: תן אותה לשחקן השני.</translation>
    </message>
    <message>
        <source>(The router&apos;s port %1 goes to another machine.)</source>
        <translation>(פורט %1 של הנתב מופנה למחשב אחר.)</translation>
    </message>
    <message>
        <source>(The router would not forward its port %1 here.)</source>
        <translation>(הנתב לא הסכים להעביר לכאן את פורט %1 שלו.)</translation>
    </message>
    <message>
        <source>(The UPnP device at %1 forwards it: the default gateway offers no port forwarding.)</source>
        <translation>(מכשיר ה-UPnP בכתובת %1 מעביר אותו: שער ברירת המחדל לא מציע העברת פורטים.)</translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand.</source>
        <translation>אף נתב לא ענה בזמן: שחקנים מחוץ לרשת הזאת לא יכולים להגיע למחשב הזה אלא אם פורט %1 מועבר אליו ידנית.</translation>
    </message>
    <message>
        <source>No router answered in time: players outside this network cannot reach this machine unless port %1 is forwarded to it by hand, or the other player hosts.</source>
        <translation>אף נתב לא ענה בזמן: שחקנים מחוץ לרשת הזאת לא יכולים להגיע למחשב הזה אלא אם פורט %1 מועבר אליו ידנית, או שהשחקן השני מארח.</translation>
    </message>
    <message>
        <source>NAT-PMP result %1: %2</source>
        <translation>תוצאת NAT-PMP %1: %2</translation>
    </message>
    <message>
        <source>UPnP error %1: %2</source>
        <translation>שגיאת UPnP %1: %2</translation>
    </message>
    <message>
        <source>The router refused to forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation>הנתב סירב להעביר את פורט %1 (%2): שחקנים מבחוץ לא יכולים להגיע למחשב הזה.</translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine; Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation>הנתב כבר מעביר את פורט %1 למחשב אחר; Kivo לא נגע בזה. שחקנים מבחוץ מגיעים למחשב ההוא, לא לזה: הפעל את Kivo עם פורט אחר (--port), או תן לשחקן השני לארח.</translation>
    </message>
    <message>
        <source>The router already forwards port %1 to another machine (%2); Kivo left it alone. Players outside reach that machine, not this one: start Kivo with another port (--port), or let the other player host.</source>
        <translation>הנתב כבר מעביר את פורט %1 למחשב אחר (%2); Kivo לא נגע בזה. שחקנים מבחוץ מגיעים למחשב ההוא, לא לזה: הפעל את Kivo עם פורט אחר (--port), או תן לשחקן השני לארח.</translation>
    </message>
    <message>
        <source>The router answered but did not forward port %1 (%2): players outside cannot reach this machine.</source>
        <translation>הנתב ענה אבל לא העביר את פורט %1 (%2): שחקנים מבחוץ לא יכולים להגיע למחשב הזה.</translation>
    </message>
    <message>
        <source>Asking the router to let players outside in to this machine&apos;s IPv6 address %1...</source>
        <translation>מבקש מהנתב להכניס שחקנים מבחוץ לכתובת ה-IPv6 %1 של המחשב הזה...</translation>
    </message>
    <message>
        <source>Over IPv6, reachable from the internet at %1.</source>
        <translation>ב-IPv6, נגיש מהאינטרנט בכתובת %1.</translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which offers no way in to it from outside.</source>
        <translation>ב-IPv6 המחשב הזה הוא %1, כתובת בצד ה-LAN של הנתב, שלא מציע דרך פנימה מבחוץ.</translation>
    </message>
    <message>
        <source>Over IPv6 this machine is %1, an address on the LAN side of the router, which refused to let players outside in to it (PCP result %2: %3).</source>
        <translation>ב-IPv6 המחשב הזה הוא %1, כתובת בצד ה-LAN של הנתב, שסירב להכניס אליו שחקנים מבחוץ (תוצאת PCP %2: %3).</translation>
    </message>
</context>
<context>
    <name>SystemWords</name>
    <message>
        <source>Another program may be using that port, or the system may keep ports below 1024 for privileged programs. Start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable), or with neither: Kivo then hosts on port 2323 whenever port 23 cannot be had.</source>
        <translation>ייתכן שתוכנה אחרת משתמשת בפורט הזה, או שהמערכת שומרת פורטים מתחת ל-1024 לתוכנות בעלות הרשאות. הפעל את Kivo עם פורט אחר (--port N, למשל --port 2323, או המשתנה KIVO_PORT), או בלי אף אחד מהם: Kivo יארח אז בפורט 2323 בכל פעם שפורט 23 לא זמין.</translation>
    </message>
    <message>
        <source>Another program may be using that port, or Windows may keep it for itself (netsh interface ipv4 show excludedportrange protocol=tcp lists those ports). Close that program, or start Kivo with another port (--port N, for example --port 2323, or the KIVO_PORT variable). When Windows Defender Firewall asks whether Kivo may communicate on networks, allow it, or other players cannot connect to you.</source>
        <translation>ייתכן שתוכנה אחרת משתמשת בפורט הזה, או ש-Windows שומר אותו לעצמו (netsh interface ipv4 show excludedportrange protocol=tcp מציג את הפורטים האלה). סגור את התוכנה ההיא, או הפעל את Kivo עם פורט אחר (--port N, למשל --port 2323, או המשתנה KIVO_PORT). כש-Windows Defender Firewall שואל אם Kivo רשאי לתקשר ברשתות, אשר זאת, אחרת שחקנים אחרים לא יוכלו להתחבר אליך.</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Play Single Player Kivo</source>
        <translation>שחק Kivo לבד</translation>
    </message>
    <message>
        <source>Play Two Player Kivo</source>
        <translation>שחק Kivo בשניים</translation>
    </message>
    <message>
        <source>Timid</source>
        <translation>ביישן</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>רגיל</translation>
    </message>
    <message>
        <source>Heroic</source>
        <translation>הרואי</translation>
    </message>
    <message>
        <source>Legendary</source>
        <translation>אגדי</translation>
    </message>
    <message>
        <source>Play Two Player Network Kivo</source>
        <translation>שחק Kivo בשניים ברשת</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>התחבר</translation>
    </message>
    <message>
        <source>Current IP Address: %1</source>
        <translation>כתובת IP נוכחית: %1</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>לא ידועה</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>העתק</translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting</source>
        <translation>אין מה להעתיק: Kivo לא מארח</translation>
    </message>
    <message>
        <source>Copy %1, %2</source>
        <translation>העתק את %1, %2</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>מתחבר...</translation>
    </message>
    <message>
        <source>Invalid IP Address</source>
        <translation>כתובת IP לא תקינה</translation>
    </message>
    <message>
        <source>Go!</source>
        <translation>קדימה!</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>הגדרות...</translation>
    </message>
    <message>
        <source>The settings window: whether Kivo asks the router to open its port, whether players on this network find this game, and the game&apos;s settings</source>
        <translation>חלון ההגדרות: האם Kivo מבקש מהנתב לפתוח את הפורט שלו, האם שחקנים ברשת הזאת מוצאים את המשחק, והגדרות המשחק</translation>
    </message>
    <message>
        <source>Replays</source>
        <translation>שידורים חוזרים</translation>
    </message>
    <message>
        <source>The matches played on this computer, to watch again</source>
        <translation>המשחקים ששוחקו במחשב הזה, לצפייה חוזרת</translation>
    </message>
    <message>
        <source>Details...</source>
        <translation>פרטים...</translation>
    </message>
    <message>
        <source>Games on this network</source>
        <translation>משחקים ברשת הזאת</translation>
    </message>
    <message>
        <source>Recent addresses</source>
        <translation>כתובות אחרונות</translation>
    </message>
    <message>
        <source>Nothing to copy: Kivo is not hosting.</source>
        <translation>אין מה להעתיק: Kivo לא מארח.</translation>
    </message>
    <message>
        <source>Copied %1: %2.</source>
        <translation>הועתק %1: %2.</translation>
    </message>
    <message>
        <source>Kivo does not ask the home router to forward its port: players outside this network reach this machine only if the port is forwarded to it by hand.</source>
        <translation>Kivo לא מבקש מהנתב הביתי להעביר את הפורט שלו: שחקנים מחוץ לרשת הזאת מגיעים למחשב הזה רק אם הפורט מועבר אליו ידנית.</translation>
    </message>
    <message>
        <source>Kivo answers other Kivo programs on this machine&apos;s networks that look for games: they list this game.</source>
        <translation>Kivo עונה לתוכנות Kivo אחרות ברשתות של המחשב הזה שמחפשות משחקים: הן מציגות את המשחק הזה.</translation>
    </message>
    <message>
        <source>Kivo answers nobody on this network who looks for games: players here connect by typing this machine&apos;s address.</source>
        <translation>Kivo לא עונה לאף אחד ברשת הזאת שמחפש משחקים: שחקנים כאן מתחברים בהקלדת הכתובת של המחשב הזה.</translation>
    </message>
</context>
<context>
    <name>TForm17</name>
    <message>
        <source>Settings</source>
        <translation>הגדרות</translation>
    </message>
    <message>
        <source>Points to win.</source>
        <translation>נקודות לניצחון.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>אישור</translation>
    </message>
    <message>
        <source>Ball</source>
        <translation>כדור</translation>
    </message>
    <message>
        <source>Trail On</source>
        <translation>שובל</translation>
    </message>
    <message>
        <source>Trail Length:</source>
        <translation>אורך שובל:</translation>
    </message>
    <message>
        <source>Color: </source>
        <translation>צבע: </translation>
    </message>
    <message>
        <source>Choose Color</source>
        <translation>בחר צבע</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>שליטה</translation>
    </message>
    <message>
        <source>Player 1 Up:</source>
        <translation>שחקן 1 למעלה:</translation>
    </message>
    <message>
        <source>Player 1 Down:</source>
        <translation>שחקן 1 למטה:</translation>
    </message>
    <message>
        <source>Player 2 Up:</source>
        <translation>שחקן 2 למעלה:</translation>
    </message>
    <message>
        <source>Player 2 Down:</source>
        <translation>שחקן 2 למטה:</translation>
    </message>
    <message>
        <source>P1 uses mouse</source>
        <translation>ש1 בעכבר</translation>
    </message>
    <message>
        <source>P2 uses mouse</source>
        <translation>ש2 בעכבר</translation>
    </message>
    <message>
        <source>Mouse not used</source>
        <translation>בלי עכבר</translation>
    </message>
    <message>
        <source>Open the network port on the router</source>
        <translation>פתח את פורט הרשת בנתב</translation>
    </message>
    <message>
        <source>While Kivo listens for network games it asks the home router (NAT-PMP or UPnP) to forward its port to this machine, for an hour at a time, renewed while it runs and removed when it ends.</source>
        <translation>כל עוד Kivo מאזין למשחקי רשת הוא מבקש מהנתב הביתי (NAT-PMP או UPnP) להעביר את הפורט שלו למחשב הזה, לשעה בכל פעם, מתחדש כל עוד הוא פועל ומוסר כשהוא נסגר.</translation>
    </message>
    <message>
        <source>Let players on this network find this game</source>
        <translation>אפשר לשחקנים ברשת הזאת למצוא את המשחק</translation>
    </message>
    <message>
        <source>While Kivo listens for network games it answers other Kivo programs on this machine&apos;s own networks that look for games (UDP port 28023), with this machine&apos;s name and port and whether a match is on.</source>
        <translation>כל עוד Kivo מאזין למשחקי רשת הוא עונה לתוכנות Kivo אחרות ברשתות של המחשב הזה שמחפשות משחקים (פורט UDP 28023), עם השם והפורט של המחשב הזה והאם משחק מתנהל.</translation>
    </message>
    <message>
        <source>Gamepads not available</source>
        <translation>בקרי משחק לא זמינים</translation>
    </message>
    <message>
        <source>1 gamepad connected</source>
        <translation>בקר משחק אחד מחובר</translation>
    </message>
    <message numerus="yes">
        <source>%n gamepads connected</source>
        <translation>
            <numerusform>%n בקר משחק מחובר</numerusform>
            <numerusform>%n בקרי משחק מחוברים</numerusform>
        </translation>
    </message>
    <message>
        <source>Kivo was started with --no-port-mapping (or KIVO_NO_PORT_MAPPING=1): the router is not asked.</source>
        <translation>Kivo הופעל עם --no-port-mapping (או KIVO_NO_PORT_MAPPING=1): לא פונים לנתב.</translation>
    </message>
    <message>
        <source>Kivo was started with --no-discovery (or KIVO_NO_DISCOVERY=1): it answers nobody looking for games.</source>
        <translation>Kivo הופעל עם --no-discovery (או KIVO_NO_DISCOVERY=1): הוא לא עונה לאף אחד שמחפש משחקים.</translation>
    </message>
    <message>
        <source>Network and gamepads</source>
        <translation>רשת ובקרי משחק</translation>
    </message>
</context>
<context>
    <name>TKivoSocket</name>
    <message>
        <source>Network error: %1</source>
        <translation>שגיאת רשת: %1</translation>
    </message>
    <message>
        <source>Kivo cannot listen for network games on port %1: %2.<byte value="xd"/>%3<byte value="xd"/>You can still connect to another player.</source>
        <translation>Kivo לא יכול להאזין למשחקי רשת בפורט %1: %2.<byte value="xd"/>%3<byte value="xd"/>עדיין אפשר להתחבר לשחקן אחר.</translation>
    </message>
    <message>
        <source>a write to the other player failed: its program stopped reading, so the connection was closed.</source>
        <translation>שליחה לשחקן השני נכשלה: התוכנה שלו הפסיקה לקרוא, ולכן החיבור נסגר.</translation>
    </message>
    <message>
        <source>the connection to the other player was lost.</source>
        <translation>החיבור לשחקן השני אבד.</translation>
    </message>
    <message>
        <source>the other program closed the connection before the game started (it may be playing a game already). Press Connect to try again.</source>
        <translation>התוכנה השנייה סגרה את החיבור לפני שהמשחק התחיל (אולי היא כבר משחקת). לחץ על התחבר כדי לנסות שוב.</translation>
    </message>
</context>
<context>
    <name>Tfrm</name>
    <message>
        <source>&amp;Save Game</source>
        <translation>&amp;שמור משחק</translation>
    </message>
    <message>
        <source>&amp;Load Game</source>
        <translation>&amp;טען משחק</translation>
    </message>
    <message>
        <source>&amp;Pause (p)</source>
        <translation>&amp;השהיה (p)</translation>
    </message>
    <message>
        <source>&amp;Resume (p)</source>
        <translation>ה&amp;משך (p)</translation>
    </message>
    <message>
        <source>S&amp;tart (Enter)</source>
        <translation>ה&amp;תחל (Enter)</translation>
    </message>
    <message>
        <source>S&amp;ettings</source>
        <translation>ה&amp;גדרות</translation>
    </message>
    <message>
        <source>S&amp;ound Off</source>
        <translation>&amp;כיבוי צליל</translation>
    </message>
    <message>
        <source>S&amp;ound On</source>
        <translation>ה&amp;פעלת צליל</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;אודות</translation>
    </message>
</context>
</TS>
