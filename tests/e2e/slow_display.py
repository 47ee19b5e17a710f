#!/usr/bin/env python3
"""An X display that is slow to accept: listens as display :N and passes each
connection on to the real server's socket, except that the connections whose
numbers (from 1) are in REFUSE are closed at once, as a loaded server's
refusal looks to a client. Each connection is logged as "N accepted" or
"N refused" on standard output.

Usage: slow_display.py N REAL_SOCKET REFUSE (e.g. 2,4)"""
import os
import socket
import sys
import threading

display, real, refuse = sys.argv[1], sys.argv[2], sys.argv[3]
refused = {int(n) for n in refuse.split(",") if n}
path = "/tmp/.X11-unix/X" + display


def pump(src, dst):
    try:
        while True:
            data = src.recv(65536)
            if not data:
                break
            dst.sendall(data)
    except OSError:
        pass
    for s in (src, dst):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(64)
print("listening", flush=True)
count = 0
try:
    while True:
        client, _ = server.accept()
        count += 1
        if count in refused:
            client.close()
            print(count, "refused", flush=True)
            continue
        upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        upstream.connect(real)
        print(count, "accepted", flush=True)
        for a, b in ((client, upstream), (upstream, client)):
            threading.Thread(target=pump, args=(a, b), daemon=True).start()
finally:
    os.unlink(path)
