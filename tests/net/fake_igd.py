#!/usr/bin/env python3
"""A fake UPnP device on a home network, for the router tests: answers SSDP searches and serves
what a real daemon will not serve on cue. Standard library only; run it inside a network
namespace of the test (it binds UDP 1900 and joins 239.255.255.250 on --address).

fake_igd.py --mode MODE --address ADDR [--http-port P] [--seconds S] [--log FILE]
            [--external-ip TEXT] [--answer map|refuse|held] [--absent HOST:PORT ...]

Modes (what the device does once a search has found it):
  good      a plausible Internet gateway device: a description with a WANIPConnection:1
            controlURL and a SOAP server that answers GetExternalIPAddress (--external-ip),
            GetStatusInfo, GetSpecificPortMappingEntry, AddPortMapping and DeletePortMapping
            from a table of its own, enough for a client to map a port
  html      as good, but the router's words carry "<h1>x</h1>" and a line break: the external
            address (--answer map) or the holder of the port (held), and every fault's
            description; with --answer refuse, AddPortMapping is refused with words that have a
            raw ESC besides (not well-formed XML: a strict parser rejects that answer)
  trickle   the description comes one byte every 0.5 s, status line and headers included,
            without end
  huge      a description of 512 MiB with a correct Content-Length, streamed as fast as the
            client reads
  dead      ten answers to every search, each LOCATION at a place that takes no connection (a
            closed port, each --absent HOST:PORT) or takes it and never answers
  flood     3000 datagrams for every search, paced over a second: some 60 KiB, many
            malformed, many plausible answers whose descriptions never come
  fault200  as good, but AddPortMapping of outside port 23 is refused with UPnP error 606 in
            an answer of HTTP status 200
  conflict  as good, but AddPortMapping of outside port 23 answers 718 (another machine's),
            though GetSpecificPortMappingEntry shows no entry for it
  slow      as good, but every HTTP answer (description, SOAP) comes 1.5 s after its request
  twowan    two WAN connections: a WANIPConnection:1 that is down (UPnP error 501 to every
            action) and, after it, a WANPPPConnection:2 (an Orange Livebox's type) that maps
            and offers AddAnyPortMapping

Every search, description request and SOAP action is logged, one line each, to --log (the test
reads which actions a client asked for: "SOAP AddPortMapping NewExternalPort=23 ..."). The first
line is "ready ..." once both sockets listen. The device ends by itself after --seconds.
"""

import argparse
import html
import os
import random
import re
import socket
import socketserver
import struct
import sys
import threading
import time

GROUP = "239.255.255.250"
UUID = "uuid:5a1e7f00-0000-4000-8000-00000000f4ce"
IGD1 = "urn:schemas-upnp-org:device:InternetGatewayDevice:1"
WANIP1 = "urn:schemas-upnp-org:service:WANIPConnection:1"
WANPPP2 = "urn:schemas-upnp-org:service:WANPPPConnection:2"
# The modes of a working device, and the outside ports their AddPortMapping refuses.
WORKING = ("good", "html", "fault200", "conflict", "slow", "twowan")
REFUSED_PORTS = {"fault200": {"23"}, "conflict": {"23"}}
# What a version-1 gateway answers a search for (UPnP devices answer their own types and
# versions, the root, and ssdp:all).
OWN_TYPES = {
    "upnp:rootdevice", IGD1, "urn:schemas-upnp-org:device:WANDevice:1",
    "urn:schemas-upnp-org:device:WANConnectionDevice:1", WANIP1, UUID,
}
# The router's words in html mode: markup and a line break in the values a device sends in
# well-formed XML (the outside address, the holder of a port), and a raw terminal escape as well
# in its refusals, which only a lenient parser lets through.
HOSTILE = "<h1>x</h1>\nNEXT"
HOSTILE_ESC = HOSTILE + "\x1b[31mEND"

args = None
log_lock = threading.Lock()


def log(line):
    with log_lock:
        with open(args.log, "a", encoding="utf-8", errors="backslashreplace") as f:
            f.write(line + "\n")


def xml_text(text):
    """XML-escaped text. A newline becomes a character reference (attribute-safe, and what a
    device that means it sends); control characters other than that are written raw, as a
    hostile device would."""
    return html.escape(text, quote=False).replace("\n", "&#10;")


# ----------------------------------------------------------------------------------------------
# SSDP


def search_target(request):
    """The ST of an M-SEARCH request, or None for anything else."""
    lines = request.split("\r\n")
    if not lines or not lines[0].upper().startswith("M-SEARCH"):
        return None
    for line in lines[1:]:
        name, _, value = line.partition(":")
        if name.strip().upper() == "ST":
            return value.strip()
    return None


def answer(st, location, usn_suffix=""):
    return ("HTTP/1.1 200 OK\r\n"
            "CACHE-CONTROL: max-age=120\r\n"
            f"ST: {st}\r\n"
            f"USN: {UUID}{usn_suffix}::{st}\r\n"
            "EXT:\r\n"
            "SERVER: Linux/6.1 UPnP/1.1 FakeIGD/1.0\r\n"
            f"LOCATION: {location}\r\n"
            "\r\n").encode()


def base_url():
    return f"http://{args.address}:{args.http_port}"


def dead_locations():
    """Ten places that never give a description."""
    hang = [f"{base_url()}/hang-{i}.xml" for i in range(4)]
    closed = [f"http://{args.address}:9/closed-{i}.xml" for i in range(2)]
    absent = [f"http://{a}/absent-{i}.xml" for i, a in enumerate(args.absent or [])]
    places = hang + closed + absent
    return [places[i % len(places)] for i in range(10)]


def flood(sock, peer, st):
    """Thousands of datagrams for one search."""
    rnd = random.Random(1900)
    sent = 0

    def send(data):
        nonlocal sent
        try:
            sock.sendto(data, peer)
            sent += 1
        except OSError:
            pass

    malformed = [
        b"HTTP/1.1 200 OK\r\n",
        b"HTTP/1.1 200 OK\r\nLOCATION: \r\n\r\n",
        b"HTTP/1.1 200 OK\r\nST: " + st.encode() + b"\r\nLOCATION: http://[::1\r\n\r\n",
        b"HTTP/1.1 200 OK\r\nST: " + st.encode() + b"\r\nLOCATION: ftp://198.51.100.9/x\r\n\r\n",
        b"HTTP/1.1 200 OK\r\nST: " + st.encode() + b"\r\nLOCATION: http://198.51.100.9:99999/x\r\n\r\n",
        b"HTTP/1.1 200 OK\r\nST: " + st.encode() + b"\r\nLOCATION: http://\x00\x01\x02/\r\n\r\n",
        b"HTTP/1.1 200 OK\r\nST: " + st.encode() + b"\r\nLOCATION:" + b" " * 1200 + b"\r\n\r\n",
        b"\r\n\r\n",
        b"HTTP/1.1 200 OK" + b"\r\nX: y" * 300,
        b"NOTIFY * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nNTS: ssdp:alive\r\n\r\n",
        b"",
    ]
    big_location = (f"{base_url()}/" + "a" * 61000).encode()
    # Paced at about 3000 a second: a client that drains its socket as datagrams come loses
    # none of them (nor the gateway's answer among them) to a full receive buffer; one that
    # stops to handle each at length does.
    began = time.monotonic()
    for i in range(3000):
        ahead = began + i / 3000 - time.monotonic()
        if ahead > 0:
            time.sleep(ahead)
        kind = i % 15
        if kind == 0:  # 60 KiB: an answer whose LOCATION alone is 60 KB, or noise
            if i % 30 == 0:
                send(b"HTTP/1.1 200 OK\r\nST: " + st.encode() + b"\r\nLOCATION: " + big_location +
                     b"\r\n\r\n")
            else:
                send(os.urandom(60 * 1024))
        elif kind < 6:  # garbage
            send(os.urandom(rnd.randint(1, 1400)))
        elif kind < 10:  # malformed answers
            send(malformed[i % len(malformed)])
        else:  # plausible answers whose description never comes
            send(answer(st, f"{base_url()}/flood-{i}.xml", f"-{i}"))
    return sent


def serve_ssdp():
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM, socket.IPPROTO_UDP)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("", 1900))
    mreq = struct.pack("4s4s", socket.inet_aton(GROUP), socket.inet_aton(args.address))
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, mreq)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4 * 1024 * 1024)
    return sock


def ssdp_loop(sock):
    while True:
        data, peer = sock.recvfrom(65535)
        st = search_target(data.decode("latin-1"))
        if st is None:
            continue
        log(f"M-SEARCH from {peer[0]}:{peer[1]} ST {st}")
        hostile = args.mode in ("trickle", "huge", "dead", "flood")
        if args.mode == "flood":
            began = time.monotonic()
            n = flood(sock, peer, st)
            log(f"flooded {peer[0]}:{peer[1]} with {n} datagrams in "
                f"{(time.monotonic() - began) * 1000:.0f} ms")
            continue
        if args.mode == "dead":
            for i, place in enumerate(dead_locations()):
                sock.sendto(answer(st, place, f"-{i}"), peer)
            continue
        # good, html, trickle, huge: one device. The hostile ones answer any search, so that a
        # client finds them however it searches.
        if st == "ssdp:all":
            targets = ["upnp:rootdevice", IGD1, WANIP1]
        elif st in OWN_TYPES or hostile:
            targets = [st]
        else:
            continue
        for target in targets:
            sock.sendto(answer(target, f"{base_url()}/desc.xml"), peer)


# ----------------------------------------------------------------------------------------------
# HTTP: the description and the SOAP control point


def description():
    return f"""<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0">
<specVersion><major>1</major><minor>0</minor></specVersion>
<device>
<deviceType>{IGD1}</deviceType>
<friendlyName>Fake home router</friendlyName>
<manufacturer>Test</manufacturer>
<modelName>FakeIGD</modelName>
<UDN>{UUID}</UDN>
<serviceList>
<service>
<serviceType>urn:schemas-upnp-org:service:Layer3Forwarding:1</serviceType>
<serviceId>urn:upnp-org:serviceId:L3Forwarding1</serviceId>
<controlURL>/ctl/L3F</controlURL>
<eventSubURL>/evt/L3F</eventSubURL>
<SCPDURL>/L3F.xml</SCPDURL>
</service>
</serviceList>
<deviceList>
<device>
<deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>
<friendlyName>WAN device</friendlyName>
<UDN>{UUID}-1</UDN>
<serviceList>
<service>
<serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType>
<serviceId>urn:upnp-org:serviceId:WANCommonIFC1</serviceId>
<controlURL>/ctl/CmnIfCfg</controlURL>
<eventSubURL>/evt/CmnIfCfg</eventSubURL>
<SCPDURL>/WANCfg.xml</SCPDURL>
</service>
</serviceList>
<deviceList>
<device>
<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>
<friendlyName>WAN connection</friendlyName>
<UDN>{UUID}-2</UDN>
<serviceList>
<service>
<serviceType>{WANIP1}</serviceType>
<serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId>
<controlURL>/ctl/IPConn</controlURL>
<eventSubURL>/evt/IPConn</eventSubURL>
<SCPDURL>/WANIPCn.xml</SCPDURL>
</service>
</serviceList>
</device>{ppp_device() if args.mode == "twowan" else ""}
</deviceList>
</device>
</deviceList>
<presentationURL>{base_url()}/</presentationURL>
</device>
</root>
"""


def ppp_device():
    return f"""
<device>
<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:2</deviceType>
<friendlyName>WAN PPP connection</friendlyName>
<UDN>{UUID}-3</UDN>
<serviceList>
<service>
<serviceType>{WANPPP2}</serviceType>
<serviceId>urn:upnp-org:serviceId:WANPPPConn1</serviceId>
<controlURL>/ctl/PPPConn</controlURL>
<eventSubURL>/evt/PPPConn</eventSubURL>
<SCPDURL>/WANPPPCn.xml</SCPDURL>
</service>
</serviceList>
</device>"""


def soap_envelope(inner):
    return ('<?xml version="1.0"?>\r\n'
            '<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" '
            's:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body>'
            f"{inner}</s:Body></s:Envelope>\r\n")


def soap_ok(action, values, service=WANIP1):
    fields = "".join(f"<{k}>{v}</{k}>" for k, v in values.items())
    return 200, soap_envelope(f'<u:{action}Response xmlns:u="{service}">{fields}</u:{action}Response>')


def soap_fault(code, text, escape=False):
    """A UPnP error. In html mode its words are the hostile ones, with a raw ESC when `escape`
    (that answer alone is then not well-formed: the others stay parseable, so that a strict
    client gets as far as the answer that has it)."""
    if args.mode == "html":
        text = HOSTILE_ESC if escape else HOSTILE
    # The description is written as a hostile device writes it: markup escaped as XML wants,
    # a line break as a character reference, an ESC raw.
    body = ("<s:Fault><faultcode>s:Client</faultcode>"
            f"<faultstring>{xml_text(text) if args.mode == 'html' else 'UPnPError'}</faultstring>"
            '<detail><UPnPError xmlns="urn:schemas-upnp-org:control-1-0">'
            f"<errorCode>{code}</errorCode><errorDescription>{xml_text(text)}</errorDescription>"
            "</UPnPError></detail></s:Fault>")
    return 500, soap_envelope(body)


mappings = {}  # (external port, protocol) -> dict of the AddPortMapping arguments
mappings_lock = threading.Lock()


def soap(action, body, path="/ctl/IPConn"):
    values = dict(re.findall(r"<(New[A-Za-z]+)>([^<]*)</\1>", body))
    log("SOAP " + action + "".join(f" {k}={v}" for k, v in sorted(values.items())) +
        f" at {path}")
    if args.mode == "twowan" and path == "/ctl/IPConn":
        return soap_fault(501, "Action Failed")
    service = WANPPP2 if path == "/ctl/PPPConn" else WANIP1
    external_ip = args.external_ip
    if args.mode == "html" and args.answer == "map":
        external_ip = HOSTILE
    key = (values.get("NewExternalPort", ""), values.get("NewProtocol", "").upper())
    with mappings_lock:
        if action == "GetExternalIPAddress":
            return soap_ok(action, {"NewExternalIPAddress": xml_text(external_ip)}, service)
        if action == "GetStatusInfo":
            return soap_ok(action, {"NewConnectionStatus": "Connected",
                                    "NewLastConnectionError": "ERROR_NONE", "NewUptime": "4242"})
        if action == "GetConnectionTypeInfo":
            return soap_ok(action, {"NewConnectionType": "IP_Routed",
                                    "NewPossibleConnectionTypes": "IP_Routed"})
        if action == "GetSpecificPortMappingEntry":
            if args.mode == "html" and args.answer == "held":
                return soap_ok(action, {"NewInternalPort": key[0], "NewInternalClient":
                                        xml_text(HOSTILE), "NewEnabled": "1",
                                        "NewPortMappingDescription": xml_text(HOSTILE),
                                        "NewLeaseDuration": "0"})
            m = mappings.get(key)
            if m is None:
                return soap_fault(714, "NoSuchEntryInArray")
            return soap_ok(action, {"NewInternalPort": m.get("NewInternalPort", ""),
                                    "NewInternalClient": m.get("NewInternalClient", ""),
                                    "NewEnabled": "1",
                                    "NewPortMappingDescription": m.get(
                                        "NewPortMappingDescription", ""),
                                    "NewLeaseDuration": m.get("NewLeaseDuration", "0")})
        if action == "AddPortMapping" and key[0] in REFUSED_PORTS.get(args.mode, ()):
            status, reply = soap_fault(606 if args.mode == "fault200" else 718,
                                       "Action not authorized" if args.mode == "fault200"
                                       else "ConflictInMappingEntry")
            return (200 if args.mode == "fault200" else status), reply
        if action == "AddAnyPortMapping" and service == WANPPP2:
            port = int(key[0] or 0)
            while port == 0 or (str(port), key[1]) in mappings:
                port = 40000 if port < 40000 else port + 1
            mappings[(str(port), key[1])] = dict(values, NewExternalPort=str(port))
            return soap_ok(action, {"NewReservedPort": str(port)}, service)
        if action == "AddPortMapping":
            if args.mode == "html" and args.answer == "refuse":
                return soap_fault(606, "Action not authorized", escape=True)
            if args.mode == "html" and args.answer == "held":
                return soap_fault(718, "ConflictInMappingEntry")
            held = mappings.get(key)
            if held is not None and held.get("NewInternalClient") != values.get("NewInternalClient"):
                return soap_fault(718, "ConflictInMappingEntry")
            mappings[key] = values
            return soap_ok(action, {}, service)
        if action == "DeletePortMapping":
            if mappings.pop(key, None) is None:
                return soap_fault(714, "NoSuchEntryInArray")
            return soap_ok(action, {}, service)
        if action == "GetGenericPortMappingEntry":
            return soap_fault(713, "SpecifiedArrayIndexInvalid")
        return soap_fault(401, "Invalid Action")


class Handler(socketserver.BaseRequestHandler):
    def read_request(self):
        """Request line and headers (at most 64 KiB) and a body of Content-Length (at most
        1 MiB); None when the peer goes away first."""
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = self.request.recv(4096)
            if not chunk or len(data) > 65536:
                return None
            data += chunk
        head, _, body = data.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        length = min(int(headers.get("content-length", "0") or 0), 1 << 20)
        while len(body) < length:
            chunk = self.request.recv(65536)
            if not chunk:
                break
            body += chunk
        return lines[0], headers, body.decode("utf-8", "replace")

    def send(self, status, body, content_type="text/xml; charset=\"utf-8\""):
        data = body.encode("utf-8")
        reason = {200: "OK", 404: "Not Found", 500: "Internal Server Error"}[status]
        self.request.sendall(f"HTTP/1.1 {status} {reason}\r\nContent-Type: {content_type}\r\n"
                             f"Content-Length: {len(data)}\r\nConnection: close\r\n"
                             "Server: Linux/6.1 UPnP/1.1 FakeIGD/1.0\r\n\r\n".encode() + data)

    def handle(self):
        try:
            self.serve()
        except (BrokenPipeError, ConnectionResetError):
            log(f"HTTP client {self.client_address[0]} went away")

    def serve(self):
        request = self.read_request()
        if request is None:
            return
        line, headers, body = request
        log(f"HTTP {line} from {self.client_address[0]}")
        if args.mode in ("dead", "flood"):
            # Takes the connection and never answers, until the device ends.
            while self.request.recv(4096):
                pass
            return
        if args.mode == "trickle":
            text = ("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n" + description()).encode()
            i = 0
            while True:
                self.request.sendall(text[i % len(text):i % len(text) + 1])
                i += 1
                time.sleep(0.5)
        if args.mode == "huge":
            total = 512 * 1024 * 1024
            head = b'<?xml version="1.0"?>\n<root xmlns="urn:schemas-upnp-org:device-1-0">\n'
            self.request.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n"
                                 b"Content-Length: " + str(total).encode() + b"\r\n\r\n" + head)
            filler = b"<!-- " + b"x" * (65536 - 9) + b" -->"
            left = total - len(head)
            while left > 0:
                n = min(left, len(filler))
                self.request.sendall(filler[:n])
                left -= n
            log("HTTP huge description sent whole")
            return
        path = line.split(" ")[1] if " " in line else ""
        if args.mode == "slow":
            time.sleep(1.5)
        if line.startswith("GET ") and path == "/desc.xml":
            self.send(200, description())
        elif line.startswith("POST ") and path in ("/ctl/IPConn", "/ctl/PPPConn"):
            action = headers.get("soapaction", "").strip('"').rpartition("#")[2]
            status, reply = soap(action, body, path)
            self.send(status, reply)
        else:
            self.send(404, "")


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True
    request_queue_size = 64


def main():
    global args
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", required=True,
                        choices=list(WORKING) + ["trickle", "huge", "dead", "flood"])
    parser.add_argument("--address", required=True)
    parser.add_argument("--http-port", type=int, default=49000)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--log", default="/dev/stderr")
    parser.add_argument("--external-ip", default="100.63.0.8")
    parser.add_argument("--answer", choices=["map", "refuse", "held"], default="map")
    parser.add_argument("--absent", action="append", metavar="HOST:PORT")
    args = parser.parse_args()

    ssdp = serve_ssdp()
    http = Server((args.address, args.http_port), Handler)
    threading.Thread(target=http.serve_forever, daemon=True).start()
    threading.Thread(target=ssdp_loop, args=(ssdp,), daemon=True).start()
    log(f"ready {args.mode}: ssdp {args.address}:1900 http {base_url()}")
    time.sleep(args.seconds)
    log("time is up")
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
