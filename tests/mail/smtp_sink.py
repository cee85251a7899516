#!/usr/bin/env python3
"""Loopback SMTP server for the sendwell tests.

smtp_sink.py RECORD [--port N | --port-range LO HI] [--refuse ADDRESS ...]

Listens on 127.0.0.1 (port N, 0 for any, or a free one in LO-HI), prints "PORT <n>" once it
listens, and appends one JSON object per line to RECORD for every connection, every command
and every message accepted (raw, and as a mail reader decodes its subject and body). RCPT of a --refuse address is answered 550. Exits when its
standard input closes, or after five minutes at the latest.
"""
import argparse
import asyncio
import email
import email.policy
import json
import os
import random
import socket
import sys

from aiosmtpd.smtp import SMTP

LIFETIME_S = 300


class Recorder:
    def __init__(self, path):
        self.path = path

    def write(self, **event):
        # Opened per event so the test may empty the file between cases.
        with open(self.path, "a", encoding="utf-8") as f:
            f.write(json.dumps(event) + "\n")


class Handler:
    def __init__(self, recorder, refused):
        self.recorder = recorder
        self.refused = set(refused)

    async def handle_HELO(self, server, session, envelope, hostname):
        session.host_name = hostname
        # Several lines, so that a client reading only the first gets out of step.
        return "250-sink.test\r\n250-greets " + hostname + "\r\n250 at your service"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refused:
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content
        parsed = email.message_from_bytes(raw, policy=email.policy.default)
        charset = parsed.get_content_charset() or "us-ascii"
        self.recorder.write(event="message", mail_from=envelope.mail_from,
                            rcpt_tos=envelope.rcpt_tos,
                            data=raw.decode("latin-1"),
                            subject=str(parsed["subject"] or ""),
                            body=parsed.get_payload(decode=True).decode(charset),
                            content_type=parsed.get_content_type(),
                            charset=charset,
                            encoding=str(parsed["content-transfer-encoding"] or ""))
        return "250 2.0.0 Message accepted"


class RecordingSMTP(SMTP):
    def __init__(self, handler, recorder, loop):
        super().__init__(handler, hostname="sink.test", ident="sink", loop=loop)
        self.recorder = recorder

    def connection_made(self, transport):
        self.recorder.write(event="connect")
        super().connection_made(transport)


def _recorded(verb):
    async def method(self, arg):
        self.recorder.write(event="command", verb=verb, arg=arg)
        await getattr(SMTP, "smtp_" + verb)(self, arg)
    return method


for _verb in ("HELO", "EHLO", "MAIL", "RCPT", "DATA", "RSET", "NOOP", "VRFY", "QUIT"):
    setattr(RecordingSMTP, "smtp_" + _verb, _recorded(_verb))


def listening_socket(args):
    if args.port_range:
        low, high = args.port_range
        candidates = random.sample(range(low, high + 1), min(500, high - low + 1))
    else:
        candidates = [args.port]
    for port in candidates:
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            sock.bind(("127.0.0.1", port))
            sock.listen(16)
            return sock
        except OSError:
            sock.close()
    sys.exit("smtp_sink: no free port")


async def serve(args):
    loop = asyncio.get_running_loop()
    recorder = Recorder(args.record)
    handler = Handler(recorder, args.refuse)
    sock = listening_socket(args)
    server = await loop.create_server(lambda: RecordingSMTP(handler, recorder, loop), sock=sock)

    stop = loop.create_future()

    def stdin_readable():
        if not os.read(sys.stdin.fileno(), 4096) and not stop.done():
            stop.set_result(None)

    loop.add_reader(sys.stdin.fileno(), stdin_readable)
    print("PORT", sock.getsockname()[1], flush=True)
    try:
        await asyncio.wait_for(stop, LIFETIME_S)
    except asyncio.TimeoutError:
        pass
    server.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("record")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-range", type=int, nargs=2, metavar=("LO", "HI"))
    parser.add_argument("--refuse", action="append", default=[])
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()
