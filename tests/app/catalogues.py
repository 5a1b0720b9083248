#!/usr/bin/env python3
"""Checks the shipped catalogues against the sources, as CI runs it.

Usage: catalogues.py LUPDATE SOURCE_DIR TS...

lupdate reads the sources into a copy of each catalogue; the check fails when a text of the
sources has no finished translation there (a new or changed English text: run the kivo_lupdate
target and translate it, see docs/translating.md), when the copy differs from the catalogue as
committed (a text no longer in the sources), or when a translation loses what its English text
carries: its placeholders (%1 .. %9, %n), its line breaks, and the names that are never
translated. The words the peers exchange are no text of the windows and never in a catalogue.
"""
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

KEPT_NAMES = ["Kivo", "NAT-PMP", "UPnP", "PCP", "IPv4", "IPv6", "KIVO_PORT", "--port",
              "--no-port-mapping", "--no-discovery", "KIVO_NO_PORT_MAPPING", "KIVO_NO_DISCOVERY",
              "netsh interface ipv4 show excludedportrange protocol=tcp"]
WIRE_WORDS = {"connect", "connected", "data", "resize", "play", "stop", "win", "loose"}
# The game window's menu: captions that take one another's place share their slot, and so may
# share an underlined letter; no two slots may.
MENU_CONTEXT = "Tfrm"
MENU_SLOTS = {"&Pause (p)": "pause", "&Resume (p)": "pause", "S&ound Off": "sound",
              "S&ound On": "sound"}


def text_of(element):
    """The element's text with its <byte value="xd"/> line breaks as \\r."""
    if element is None:
        return ""
    out = element.text or ""
    for child in element:
        if child.tag == "byte":
            out += chr(int(child.get("value").lstrip("x"), 16))
        out += child.tail or ""
    return out


def places(text):
    return sorted(re.findall(r"%(?:[1-9]|n)", text))


def underlined(text):
    """The letter after a single '&' ("&&" is a plain '&'), lower case; None without one."""
    i = 0
    while i < len(text) - 1:
        if text[i] == "&":
            if text[i + 1] != "&":
                return text[i + 1].lower()
            i += 1
        i += 1
    return None


def check(ts, copy):
    faults = []
    letters = {}
    if Path(ts).read_bytes() != Path(copy).read_bytes():
        faults.append("is not what lupdate makes of the sources now (run the kivo_lupdate target)")
    root = ET.parse(copy).getroot()
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = text_of(message.find("source"))
            where = f"{name}: {source!r}"
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "missing"
            if kind is not None:
                faults.append(f"{where}: {kind}")
                continue
            forms = [text_of(f) for f in translation.iter("numerusform")]
            if message.get("numerus") != "yes":
                forms = [text_of(translation)]
            for form in forms:
                if not form.strip():
                    faults.append(f"{where}: an empty translation")
                if places(form) != places(source):
                    faults.append(f"{where}: placeholders {places(form)}, not {places(source)}")
                if form.count("\r") != source.count("\r"):
                    faults.append(f"{where}: {form.count(chr(13))} line breaks, not "
                                  f"{source.count(chr(13))}")
                for kept in KEPT_NAMES:
                    if kept in source and kept not in form:
                        faults.append(f"{where}: {kept!r} is translated away")
            if source in WIRE_WORDS:
                faults.append(f"{where}: a word of the wire is in the catalogue")
            if name == MENU_CONTEXT and underlined(source) and forms:
                letter = underlined(forms[0])
                if letter is None:
                    faults.append(f"{where}: the menu caption underlines no letter")
                else:
                    letters.setdefault(letter, set()).add(MENU_SLOTS.get(source, source))
    for letter, slots in sorted(letters.items()):
        if len(slots) > 1:
            faults.append(f"menu items {sorted(slots)} share the underlined letter {letter!r}")
    return faults


def main():
    lupdate, sources, catalogues = sys.argv[1], Path(sys.argv[2]), sys.argv[3:]
    failed = False
    with tempfile.TemporaryDirectory() as tmp:
        copies = []
        for ts in catalogues:
            copies.append(str(Path(tmp) / Path(ts).name))
            shutil.copyfile(ts, copies[-1])
        subprocess.run([lupdate, "-silent", "-locations", "none", "-no-obsolete",
                        "-tr-function-alias", "QT_TRANSLATE_NOOP+=KIVO_PHRASE",
                        str(sources / "src/app"), str(sources / "src/platform"),
                        str(sources / "src/core"), "-ts", *copies], check=True)
        for ts, copy in zip(catalogues, copies):
            for fault in check(ts, copy):
                print(f"{Path(ts).name}: {fault}")
                failed = True
    if not catalogues:
        print("no catalogues given")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
