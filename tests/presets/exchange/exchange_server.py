"""A stand-in for the maker's services on 127.0.0.1, on raw sockets.

argv: replies.json out_dir. Prints its port, then serves one client after another: each
request's bytes (header up to the empty line, then Content-Length bytes) are kept in
out_dir/request<i>.bin and answered with reply i (the last one again later), then the
connection closes. A client that sends "QUIT" ends the server.

A reply is {"status": n, "body": text} or {"status": n, "xml": text}: the xml goes out as the
upper-case hex of its zlib stream, as the exchange server sends its documents.
"""
import json
import os
import socket
import sys
import zlib


def read_request(conn):
    data = b""
    while b"\n\n" not in data and b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return data
        data += chunk
        if data.startswith(b"QUIT"):
            return data
    cut = data.find(b"\n\n")
    head_end = cut + 2 if cut >= 0 else data.find(b"\r\n\r\n") + 4
    length = 0
    for line in data[:head_end].decode("latin-1").splitlines():
        if line.lower().startswith("content-length:"):
            length = int(line.split(":", 1)[1])
    while len(data) < head_end + length:
        chunk = conn.recv(65536)
        if not chunk:
            break
        data += chunk
    return data


def main():
    replies = json.load(open(sys.argv[1]))
    out = sys.argv[2]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    server.settimeout(120)
    print(server.getsockname()[1], flush=True)
    index = 0
    while True:
        conn, _ = server.accept()
        conn.settimeout(30)
        with conn:
            data = read_request(conn)
            if data.startswith(b"QUIT"):
                return
            with open(os.path.join(out, "request%d.bin" % index), "wb") as f:
                f.write(data)
            reply = replies[min(index, len(replies) - 1)] if replies else {"status": 200, "body": ""}
            if "xml" in reply:
                body = zlib.compress(reply["xml"].encode("utf-8"), 9).hex().upper().encode()
            else:
                body = reply.get("body", "").encode("latin-1")
            head = "HTTP/1.0 %d Reply\r\nContent-Length: %d\r\n\r\n" % (reply["status"], len(body))
            conn.sendall(head.encode() + body)
            index += 1


main()
