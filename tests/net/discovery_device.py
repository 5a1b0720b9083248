#!/usr/bin/env python3
"""A hostile device on the LAN: it answers each query on the discovery port (28023) with what
no Kivo host sends, all carrying the query's nonce so that only the client's own checks stand
in the way: a name with markup, then a flood of plausible hosts (one per port, far more than a
list should hold), datagrams of 60000 bytes, and malformed answers (bad magic, flags, port 0,
a control character or invalid UTF-8 in the name, a name longer than it says).

discovery_device.py SECONDS CLIENT: answers the queries of CLIENT (an IPv4 address) alone, for at
most SECONDS and at most 3 queries, then ends. Prints "answered N" per query it answered
(flushed) so a test can wait for it.
"""
import socket
import struct
import sys
import time

FLOOD = 400


def answer(nonce, port, name, flags=0, reserved=0, length=None):
    raw = name if isinstance(name, bytes) else name.encode()
    n = len(raw) if length is None else length
    return b"KVA1" + struct.pack("<IHBBB", nonce, port, flags, reserved, n) + raw


def main():
    seconds = float(sys.argv[1])
    client = sys.argv[2]
    end = time.monotonic() + seconds
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 1 << 20)
    s.bind(("0.0.0.0", 28023))
    answered = 0
    while answered < 3 and time.monotonic() < end:
        s.settimeout(max(0.05, end - time.monotonic()))
        try:
            data, sender = s.recvfrom(2048)
        except socket.timeout:
            break
        if sender[0] != client or len(data) != 64 or data[:4] != b"KVQ1":
            continue
        (nonce,) = struct.unpack_from("<I", data, 4)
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


if __name__ == "__main__":
    main()
