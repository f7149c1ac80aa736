# ftp_server.py — a throwaway FTP server on 127.0.0.1 for the upload tests.
# Usage: ftp_server.py HOME USER PASSWORD COMMAND_LOG [CERTIFICATE]
# With CERTIFICATE the server takes no login without explicit TLS (AUTH TLS required): a
# self-signed certificate for 127.0.0.1 is made and written there (its key beside it, ".key").
# Prints "PORT PID" once it listens; every command received is appended to COMMAND_LOG.
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

home, user, password, command_log = sys.argv[1:5]
certificate = sys.argv[5] if len(sys.argv) > 5 else None


def make_certificate(path):
    from OpenSSL import crypto

    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.set_version(2)
    cert.get_subject().CN = "127.0.0.1"
    cert.set_serial_number(1)
    cert.gmtime_adj_notBefore(-3600)
    cert.gmtime_adj_notAfter(24 * 3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.add_extensions([
        crypto.X509Extension(b"subjectAltName", False, b"IP:127.0.0.1"),
        crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
    ])
    cert.sign(key, "sha256")
    with open(path, "wb") as f:
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
    with open(path + ".key", "wb") as f:
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))


Base = FTPHandler
if certificate:
    from pyftpdlib.handlers import TLS_FTPHandler

    make_certificate(certificate)
    Base = TLS_FTPHandler


class RecordingHandler(Base):
    def pre_process_command(self, line, cmd, arg):
        with open(command_log, "a", encoding="utf-8") as log:
            log.write(line + "\n")
        return super().pre_process_command(line, cmd, arg)


authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm="elradfmwMT")
RecordingHandler.authorizer = authorizer
RecordingHandler.auth_failed_timeout = 0
if certificate:
    RecordingHandler.certfile = certificate
    RecordingHandler.keyfile = certificate + ".key"
    RecordingHandler.tls_control_required = True
    RecordingHandler.tls_data_required = False
logging.basicConfig(level=logging.CRITICAL)

server = FTPServer(("127.0.0.1", 0), RecordingHandler)
print(server.address[1], os.getpid(), flush=True)
server.serve_forever()
