"""Debian's pyftpdlib on 127.0.0.1 for the transfer tests.

Binds a free port and prints "PORT <n>" once it listens, then serves until it
is ended. Options give it the faults and features a real server may have:
rights withheld, data connections cut after some bytes, a slow data line,
explicit TLS with a certificate of its own making, no SIZE command and a
download that ends early but is reported complete.
"""

import argparse
import datetime
import io
import ipaddress
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FileProducer, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def make_certificate(folder):
    """A self-signed certificate for 127.0.0.1: cert.pem (what the client
    trusts) and key.pem beside it."""
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID

    key = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
    now = datetime.datetime.now(datetime.timezone.utc)
    cert = (x509.CertificateBuilder()
            .subject_name(name).issuer_name(name)
            .public_key(key.public_key())
            .serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(hours=1))
            .not_valid_after(now + datetime.timedelta(days=1))
            .add_extension(x509.SubjectAlternativeName(
                [x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), critical=False)
            .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
            .sign(key, hashes.SHA256()))
    cert_path = os.path.join(folder, "cert.pem")
    key_path = os.path.join(folder, "key.pem")
    with open(cert_path, "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    with open(key_path, "wb") as f:
        f.write(key.private_bytes(serialization.Encoding.PEM,
                                  serialization.PrivateFormat.TraditionalOpenSSL,
                                  serialization.NoEncryption()))
    return cert_path, key_path


def cutting(base, after):
    """A data channel that ends the transfer with 426 once `after` bytes have
    moved either way, as a line that breaks half-way would; with
    --cut-upload only in that one upload."""

    class Cutting(base):
        def _cut(self):
            if not self._closed:
                self._resp = ("426 Connection closed; transfer aborted.", logging.info)
                self.transfer_finished = False
                self.close()

        def use_sendfile(self):
            return False

        def handle_read(self):
            super().handle_read()
            if self.tot_bytes_received >= after and getattr(self.cmd_channel, "cut_this", True):
                self._cut()

        handle_read_event = handle_read

        def send(self, data):
            result = super().send(data)
            if self.tot_bytes_sent >= after and getattr(self.cmd_channel, "cut_sends", True):
                self._cut()
            return result

    return Cutting


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--perm", default="elradfmwMT")
    parser.add_argument("--cut-after", type=int, default=0)
    parser.add_argument("--cut-upload", type=int, default=0,
                        help="cut only the n-th upload (STOR) of the server's life, counting from 1")
    parser.add_argument("--throttle", type=int, default=0, help="bytes per second each way")
    parser.add_argument("--tls-dir", default="", help="make a certificate here and offer explicit TLS")
    parser.add_argument("--tls-required", action="store_true")
    parser.add_argument("--no-size", action="store_true", help="answer SIZE as an unknown command")
    parser.add_argument("--short-after", type=int, default=0,
                        help="send only this many bytes of a download, then say 226 all the same")
    args = parser.parse_args()

    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm=args.perm)

    dtp = DTPHandler
    handler = FTPHandler
    if args.tls_dir:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
        handler = TLS_FTPHandler

        class PatientTLSDTP(TLS_DTPHandler):
            # A client may open the data connection before it names the
            # transfer (libcurl does); pyftpdlib would then drop the
            # connection in the middle of its TLS handshake.
            def readable(self):
                return self._ssl_accepting or super().readable()

        dtp = PatientTLSDTP
        from OpenSSL import SSL
        cert, key = make_certificate(args.tls_dir)
        context = SSL.Context(SSL.TLS_SERVER_METHOD)
        context.use_certificate_chain_file(cert)
        context.use_privatekey_file(key)
        # Clients reuse the control connection's TLS session on the data
        # connection; without an id context OpenSSL refuses the resumption.
        context.set_session_id(b"yz-pyftpd")
        handler.ssl_context = context
        handler.tls_control_required = args.tls_required
        handler.tls_data_required = args.tls_required
    if args.throttle:
        dtp = type("Throttled", (ThrottledDTPHandler,), {})
        dtp.read_limit = dtp.write_limit = args.throttle
    if args.cut_after:
        dtp = cutting(dtp, args.cut_after)
    handler = type("Handler", (handler,), {})
    if args.cut_upload:
        uploads = [0]
        handler.cut_sends = False

        def counted_stor(self, file, mode="w"):
            uploads[0] += 1
            self.cut_this = uploads[0] == args.cut_upload
            return super(handler, self).ftp_STOR(file, mode)
        handler.ftp_STOR = counted_stor
    if args.no_size:
        handler.proto_cmds = {k: v for k, v in handler.proto_cmds.items() if k != "SIZE"}
    if args.short_after:
        def short_retr(self, file):
            with self.run_as_current_user(self.fs.open, file, "rb") as whole:
                piece = io.BytesIO(whole.read(args.short_after))
            producer = FileProducer(piece, self._current_type)
            self.push_dtp_data(producer, isproducer=True, file=piece, cmd="RETR")
            return file
        handler.ftp_RETR = short_retr
    handler.authorizer = authorizer
    handler.dtp_handler = dtp
    handler.banner = "pyftpdlib ready."

    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
