#!/usr/bin/env python3
"""A hostile device on the LAN: what a few lines can send to the discovery port (28023), its own
datagrams and ones with forged sources, written whole over a packet socket (AF_PACKET), so that
the kernel checks nothing of them. Every mode ends by itself after SECONDS and prints what it
sent: "sent N datagrams B bytes" (UDP payload plus IP and UDP headers, as on the wire).

  answers SECONDS CLIENT
      answers at most 3 of CLIENT's queries, from this device's own address, with what no Kivo
      host sends, all carrying the query's nonce: a name with markup, a flood of plausible hosts
      (one per port), datagrams of 60000 bytes, malformed answers. Prints "answered N".
  forge SECONDS CLIENT CLIENTMAC
      answers each of CLIENT's queries (broadcast or its own) with forged sources: 150 hosts at
      addresses nobody holds (192.0.2.100-249), a real host's address (192.0.2.12, beta's port
      2312) in a match and with alpha's name, right-to-left and zero-width names; and from its
      own address a right-to-left name, a zero-width "beta" and, every 150 ms, a new name.
  older SECONDS CLIENT CLIENT6 [ANSWERS]
      a Kivo host of before: answers each of CLIENT's queries over IPv4 and of CLIENT6's (a
      link-local address) over IPv6, to the group or to this device, in the older layout
      ("KVA1", no instance id) whatever the query asks, as "older" on port 4470. Prints
      "answered4 N answered6 M" at the end. With ANSWERS, the answer of one query it sends to
      ANSWERS (an IPv4 address) with a nonce of a launcher of before: "asked: MAGIC".
  queries SECONDS RATE SOURCES [DEST]
      forged queries, RATE a second from each of SOURCES (comma-separated IPv4 addresses), to
      DEST (192.0.2.255 unless given) from random ports.
"""
import random
import select
import socket
import struct
import sys
import time

PORT = 28023
IFACE = "eth0"
FLOOD = 400


def checksum(data):
    if len(data) % 2:
        data += b"\0"
    total = sum(struct.unpack("!%dH" % (len(data) // 2), data))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF


class Wire:
    """IPv4 datagrams of any source, written as frames on eth0."""

    def __init__(self):
        self.s = socket.socket(socket.AF_PACKET, socket.SOCK_DGRAM, socket.htons(0x0800))
        self.sent = self.bytes = 0

    def send(self, src, dst, sport, dport, payload, mac="ff:ff:ff:ff:ff:ff"):
        udp = struct.pack("!HHHH", sport, dport, 8 + len(payload), 0) + payload
        head = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), random.getrandbits(16), 0,
                           64, 17, 0, socket.inet_aton(src), socket.inet_aton(dst))
        head = head[:10] + struct.pack("!H", checksum(head)) + head[12:]
        try:
            self.s.sendto(head + udp, (IFACE, 0x0800, 0, 0, bytes.fromhex(mac.replace(":", ""))))
        except OSError:
            return  # a full queue: this one is lost
        self.sent += 1
        self.bytes += len(head) + len(udp)


def answer(nonce, port, name, flags=0, reserved=0, length=None):
    raw = name if isinstance(name, bytes) else name.encode()
    n = len(raw) if length is None else length
    return b"KVA1" + struct.pack("<IHBBB", nonce, port, flags, reserved, n) + raw


def query(nonce):
    return b"KVQ1" + struct.pack("<I", nonce) + b"\0" * 56


def listener():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 1 << 20)
    s.bind(("0.0.0.0", PORT))
    return s


def queries_of(s, client, end):
    """Yields (nonce, sender) for each of CLIENT's queries until END."""
    while time.monotonic() < end:
        s.settimeout(max(0.01, min(0.15, end - time.monotonic())))
        try:
            data, sender = s.recvfrom(2048)
        except socket.timeout:
            yield None, None
            continue
        if sender[0] == client and len(data) == 64 and data[:4] == b"KVQ1":
            yield struct.unpack_from("<I", data, 4)[0], sender


def mode_answers(end, client):
    s = listener()
    answered = 0
    for nonce, sender in queries_of(s, client, end):
        if nonce is None:
            continue
        sent = [answer(nonce, 4444, '<b>html</b>&amp; "q" \\')]
        sent += [b"KVA1" + struct.pack("<I", nonce) + b"\x00" * 59996] * 5
        sent += [
            answer(nonce, 4445, "badflags", flags=2),
            answer(nonce, 4446, "reserved", reserved=1),
            answer(nonce, 0, "portzero"),
            answer(nonce, 4447, "esc\x1b[31mred"),
            answer(nonce, 4448, b"bad\xff\xfeutf8"),
            answer(nonce, 4449, "short", length=40),
            b"KVA2" + answer(nonce, 4450, "magic")[4:],
            answer(nonce ^ 1, 4451, "othernonce"),
        ]
        sent += [answer(nonce, 10000 + i, "flood-%d" % i) for i in range(FLOOD)]
        for datagram in sent:
            try:
                s.sendto(datagram, sender)
            except OSError:
                pass  # a full send buffer: the rest of the flood is dropped here
        answered += 1
        print("answered %d" % answered, flush=True)
        if answered == 3:
            return


def mode_forge(end, client, mac):
    s = listener()
    wire = Wire()
    last, renamed, renames = None, 0.0, 0
    for nonce, sender in queries_of(s, client, end):
        if nonce is not None:
            last = (nonce, sender)
            forged = [("192.0.2.%d" % (100 + i), 5000 + i, "fake-%d" % i) for i in range(150)]
            forged += [("192.0.2.12", 2312, "beta", 1), ("192.0.2.12", 2312, "alpha"),
                       ("192.0.2.101", 2312, "be\u200bta"), ("192.0.2.102", 2312, "\u202eateb")]
            for f in forged:
                wire.send(f[0], client, PORT, sender[1], answer(nonce, f[1], f[2], *f[3:]), mac)
            for port, name in ((4460, "\u202ezyx"), (4461, "be\u200bta")):
                s.sendto(answer(nonce, port, name), sender)
        if last and time.monotonic() - renamed >= 0.15:
            renamed, renames = time.monotonic(), renames + 1
            s.sendto(answer(last[0], 4462, "renamed-%d" % renames), last[1])
    print("sent %d datagrams %d bytes" % (wire.sent, wire.bytes), flush=True)


GROUP6 = "ff02::4b:6976"


def mode_older(end, client, client6, asked):
    v4 = listener()
    v6 = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
    v6.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
    v6.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    v6.bind(("::", PORT))
    index = socket.if_nametoindex(IFACE)
    v6.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_JOIN_GROUP,
                  socket.inet_pton(socket.AF_INET6, GROUP6) + struct.pack("@I", index))
    if asked:
        # A launcher of before asks a host of now: its random nonce asks for no instance id.
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.settimeout(2)
        s.sendto(query(0x0BADF00D), (asked, PORT))
        try:
            print("asked: %s" % s.recvfrom(2048)[0][:4].decode(errors="replace"), flush=True)
        except socket.timeout:
            print("asked: no answer", flush=True)
    answered = {v4: 0, v6: 0}
    while time.monotonic() < end:
        ready, _, _ = select.select([v4, v6], [], [], max(0.0, min(0.2, end - time.monotonic())))
        for s in ready:
            data, sender = s.recvfrom(2048)
            source = sender[0].split("%")[0]
            if source != (client if s is v4 else client6) or len(data) != 64 or data[:4] != b"KVQ1":
                continue
            s.sendto(answer(struct.unpack_from("<I", data, 4)[0], 4470, "older"), sender)
            answered[s] += 1
    print("answered4 %d answered6 %d" % (answered[v4], answered[v6]), flush=True)


def mode_queries(end, rate, sources, dest):
    wire = Wire()
    step = 1.0 / rate
    at = time.monotonic()
    while at < end:
        for src in sources:
            wire.send(src, dest, random.randint(1024, 65535), PORT,
                      query(random.getrandbits(32)))
        at += step
        time.sleep(max(0.0, at - time.monotonic()))
    print("sent %d datagrams %d bytes" % (wire.sent, wire.bytes), flush=True)


def main():
    mode, end = sys.argv[1], time.monotonic() + float(sys.argv[2])
    if mode == "answers":
        mode_answers(end, sys.argv[3])
    elif mode == "forge":
        mode_forge(end, sys.argv[3], sys.argv[4])
    elif mode == "older":
        mode_older(end, sys.argv[3], sys.argv[4], sys.argv[5] if len(sys.argv) > 5 else None)
    elif mode == "queries":
        dest = sys.argv[5] if len(sys.argv) > 5 else "192.0.2.255"
        mode_queries(end, float(sys.argv[3]), sys.argv[4].split(","), dest)
    else:
        sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
