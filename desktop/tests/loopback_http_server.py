#!/usr/bin/env python3
"""A loopback HTTP/1.0 server for the desktop tests.

Usage: loopback_http_server.py PORT_FILE RECORD_FOLDER ANSWER_FILE STATUS

Answers every request with STATUS and the bytes of ANSWER_FILE, except the
path "/slow", which is never answered. Each request (head and body, as
received) is written to RECORD_FOLDER as request-N.txt. The chosen port is
written to PORT_FILE once the server listens.
"""
import http.server
import os
import socketserver
import sys
import threading
import time

port_file, record_folder, answer_file, status = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
counter = [0]
counter_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def record(self, body):
        with counter_lock:
            counter[0] += 1
            n = counter[0]
        head = self.requestline + "\r\n" + str(self.headers)
        path = os.path.join(record_folder, "request-%d.txt" % n)
        with open(path + ".part", "wb") as f:
            f.write(head.encode("latin-1") + b"\r\n" + body)
        os.rename(path + ".part", path)

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        self.record(body)
        if self.path.startswith("/slow"):
            time.sleep(60)
            return
        data = b""
        if answer_file:
            with open(answer_file, "rb") as f:
                data = f.read()
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_GET = answer
    do_POST = answer


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
with open(port_file + ".part", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".part", port_file)
server.serve_forever()
