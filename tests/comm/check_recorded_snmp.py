#!/usr/bin/env python3
"""Replays the requests of recorded_snmp.h to Net-SNMP's snmpd and checks that it still gives the recorded answers.

Needs Debian's snmpd package. The agent runs in the foreground on a loopback port, with a configuration of its own,
and is ended when the check is done.
"""
import pathlib
import re
import socket
import subprocess
import sys
import tempfile
import time

HEADER = pathlib.Path(__file__).with_name("recorded_snmp.h")
PORT = 16161

# What the agent is told to answer for the object that each request names.
VALUES = {
    "kStatus": ("octet_str", '"-@BDC ST2"'),
    "kBlackMode": ("octet_str", '"-bp:80:OK;"'),
    "kOldServerBlackMode": ("octet_str", '"-bp:A0:OK;"'),
    "kLongestCommand": ("octet_str", '"-zz:OK;"'),
    "kTotal": ("counter", "123456"),
}


def exchanges():
    text = HEADER.read_text()
    for name, body in re.findall(r"Exchange (k\w+)\{(.*?)\};", text, re.S):
        fields = ["".join(re.findall(r'"([0-9A-F]+)"', f)) for f in re.findall(r'((?:\s*"[0-9A-F]+")+)\s*,', body)]
        yield name, bytes.fromhex(fields[0]), bytes.fromhex(fields[1])


def object_of(request):
    """The dotted name of the request's first object identifier."""
    start = request.index(b"\x2b\x06\x01\x04\x01")
    encoded = request[start : start + request[start - 1]]
    numbers, value = [1, 3], 0
    for byte in encoded[1:]:
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            numbers.append(value)
            value = 0
    return "." + ".".join(map(str, numbers))


def main():
    recorded = list(exchanges())
    with tempfile.TemporaryDirectory() as folder:
        conf = pathlib.Path(folder, "snmpd.conf")
        lines = [f"agentAddress udp:127.0.0.1:{PORT}", "rocommunity public 127.0.0.1", "rocommunity murvel 127.0.0.1"]
        lines += [f"override {object_of(req)} {' '.join(VALUES[name])}" for name, req, _ in recorded if name in VALUES]
        conf.write_text("\n".join(lines) + "\n")
        agent = subprocess.Popen(
            ["snmpd", "-f", "-C", "-c", str(conf), "-Lf", str(pathlib.Path(folder, "log")), "-I", "-ifTable,ifXTable"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        failures = 0
        try:
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as client:
                client.settimeout(0.5)
                for name, request, response in recorded:
                    answer = None
                    deadline = time.monotonic() + 10
                    while answer is None and time.monotonic() < deadline:
                        client.sendto(request, ("127.0.0.1", PORT))
                        try:
                            answer = client.recv(4096)
                        except socket.timeout:
                            pass
                    same = answer == response
                    failures += not same
                    print(f"{name}: {'as recorded' if same else 'differs: ' + (answer.hex().upper() if answer else 'no answer')}")
        finally:
            agent.terminate()
            agent.wait(10)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
