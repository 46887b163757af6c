#!/usr/bin/env python3
"""A loopback HTTP/1.0 server for the desktop tests.

Usage: loopback_http_server.py PORT_FILE RECORD_FOLDER ANSWER_FILE STATUS [CERT KEY]

Answers every request with STATUS and the bytes of ANSWER_FILE; with STATUS 0,
and for the path "/slow", it never answers. When ANSWER_FILE is a folder, a
request is answered with the file of that folder named like its path
without the first "/" and with every other "/" as "-" (404 when there is
none); a file named so with ".cut"
added is announced whole and cut off half-way. With CERT and KEY (PEM files)
the server speaks HTTPS. Both are read at each request, the
status from ANSWER_FILE.status when that file exists, so a test can change
the answer without starting another server. Each request (head and body, as
received) is written to RECORD_FOLDER as request-N.txt. The chosen port is
written to PORT_FILE once the server listens.
"""
import http.server
import os
import socketserver
import ssl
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
        head = self.requestline + "\r\n"
        head += "".join("%s: %s\r\n" % (k, v) for k, v in self.headers.items()) + "\r\n"
        path = os.path.join(record_folder, "request-%d.txt" % n)
        with open(path + ".part", "wb") as f:
            f.write(head.encode("latin-1") + body)
        os.rename(path + ".part", path)

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        self.record(body)
        answer_status = status
        if answer_file and os.path.exists(answer_file + ".status"):
            with open(answer_file + ".status") as f:
                answer_status = int(f.read().strip() or "200")
        if answer_status == 0 or self.path.startswith("/slow"):
            time.sleep(60)
            return
        data = b""
        cut = False
        if answer_file and os.path.isdir(answer_file):
            name = self.path.split("?")[0].lstrip("/").replace("/", "-")
            path = os.path.join(answer_file, name)
            cut = bool(name) and os.path.isfile(path + ".cut")
            if cut:
                path += ".cut"
            if not name or not os.path.isfile(path):
                answer_status, path = 404, None
            if path:
                with open(path, "rb") as f:
                    data = f.read()
        elif answer_file:
            with open(answer_file, "rb") as f:
                data = f.read()
        if cut:
            self.send_response(answer_status)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        self.send_response(answer_status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_GET = answer
    do_POST = answer


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
if len(sys.argv) > 6:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[5], sys.argv[6])
    server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_file + ".part", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".part", port_file)
server.serve_forever()
