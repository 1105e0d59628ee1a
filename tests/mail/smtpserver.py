"""A loopback SMTP server for the mail tests.

usage: smtpserver.py PORT MODE MAILDIR [options]
  MODE mailbox   keep every message in MAILDIR
  MODE full      answer every message with 552 (mailbox full)
  MODE fullbox   answer each recipient (RCPT) with 552 (that mailbox full)
  MODE slow      keep every message in MAILDIR at once, but answer it only after
                 --delay seconds (a run caught in the middle of its mail)
  --user U --password P   offer AUTH and accept only this user and password
  --cert C --key K        offer STARTTLS with this certificate
  --smtps                 with --cert: TLS from the first byte instead of STARTTLS
  --host H                listen on H instead of 127.0.0.1
Prints "READY" once it listens; runs until it is terminated.
"""
import argparse
import asyncio
import signal
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import AuthResult, LoginPassword


class MailboxFull:
    async def handle_DATA(self, server, session, envelope):
        return '552 5.2.2 Mailbox full'


class RecipientMailboxFull:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        return '552 5.2.2 Mailbox of %s is full' % address


class SlowMailbox(Mailbox):
    def __init__(self, maildir, delay):
        super().__init__(maildir)
        self.delay = delay

    async def handle_DATA(self, server, session, envelope):
        answer = await super().handle_DATA(server, session, envelope)
        await asyncio.sleep(self.delay)
        return answer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('port', type=int)
    parser.add_argument('mode', choices=['mailbox', 'full', 'fullbox', 'slow'])
    parser.add_argument('maildir')
    parser.add_argument('--user')
    parser.add_argument('--password')
    parser.add_argument('--cert')
    parser.add_argument('--key')
    parser.add_argument('--smtps', action='store_true')
    parser.add_argument('--host', default='127.0.0.1')
    parser.add_argument('--delay', type=float, default=3.0)
    args = parser.parse_args()

    handler = {'mailbox': lambda: Mailbox(args.maildir), 'full': MailboxFull,
               'fullbox': RecipientMailboxFull,
               'slow': lambda: SlowMailbox(args.maildir, args.delay)}[args.mode]()
    options = {}
    if args.user is not None:
        def authenticate(server, session, envelope, mechanism, auth_data):
            ok = (isinstance(auth_data, LoginPassword)
                  and auth_data.login.decode() == args.user
                  and auth_data.password.decode() == args.password)
            return AuthResult(success=ok, handled=False)
        options['authenticator'] = authenticate
        options['auth_require_tls'] = args.cert is not None
    controller_options = {}
    if args.cert is not None:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
        if args.smtps:
            controller_options['ssl_context'] = context
        else:
            options['tls_context'] = context
            options['require_starttls'] = False

    controller = Controller(handler, hostname=args.host, port=args.port, **controller_options, **options)
    controller.start()
    print('READY', flush=True)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    controller.stop()
    return 0


if __name__ == '__main__':
    sys.exit(main())
