"""The server program driven by Python's ftplib, an independent client:
bad input of every kind, logins, confinement to the access folder, the
PORT/EPRT rules, connection limits and time-outs. Every connection goes to
127.0.0.1. Usage: test_ftplib.py PATH-TO-SERVER-PROGRAM"""

import errno
import ftplib
import io
import os
import re
import select
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ftpd_server import ACCOUNT, PASSWORD, Server  # noqa: E402

PROGRAM = None


def reply_code(ftp, raw):
    """Sends raw bytes as one command line and returns the reply code."""
    ftp.sock.sendall(raw)
    try:
        return int(ftp.getresp()[:3])
    except ftplib.Error as error:
        return int(str(error)[:3])


class ServerCase(unittest.TestCase):
    limits = {}

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        base = self.tmp.name
        # The access folder, and beside it a sibling whose name begins with
        # the access folder's name.
        self.root = os.path.join(base, "share")
        self.sibling = os.path.join(base, "share-sibling")
        os.makedirs(os.path.join(self.root, "books"))
        os.makedirs(self.sibling)
        with open(os.path.join(self.root, "inside.txt"), "wb") as f:
            f.write(b"inside")
        with open(os.path.join(self.sibling, "secret.txt"), "wb") as f:
            f.write(b"secret")
        os.symlink(self.sibling, os.path.join(self.root, "escape_dir"))
        os.symlink(os.path.join(self.sibling, "secret.txt"), os.path.join(self.root, "escape_file"))
        os.symlink("inside.txt", os.path.join(self.root, "link_inside"))
        self.server = Server(PROGRAM, base, self.root, **self.limits)

    def tearDown(self):
        code = self.server.stop()
        self.tmp.cleanup()
        self.assertEqual(code, 0)

    def client(self, login=True):
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", self.server.port, timeout=20)
        if login:
            ftp.login(ACCOUNT, PASSWORD)
        return ftp

    def outside_untouched(self):
        self.assertEqual(sorted(os.listdir(self.sibling)), ["secret.txt"])
        self.assertEqual(sorted(os.listdir(self.tmp.name)),
                         ["ftpd.ini", "ftpd.log", "share", "share-sibling"])


class BadInput(ServerCase):
    def test_every_bad_input_is_refused_and_the_server_serves_on(self):
        ftp = self.client()
        outside = ["../x", "..\\x", "/etc/passwd", "C:\\x", "../share-sibling/secret.txt",
                   "escape_dir/secret.txt", "escape_file", "escape_dir/new"]
        rows = [(b"CWD ..", 550), (b"CDUP", 550), (b"CWD escape_dir", 550), (b"CWD ...", 553),
                (b"RETR ...", 553), (b"MKD ...", 553), (b"STOR ...", 553)]
        for path in outside:
            for verb in ("RETR", "STOR", "APPE", "DELE", "MKD", "RMD", "RNFR", "SIZE"):
                rows.append(((verb + " " + path).encode(), 550))
        rows += [
            (b"RETR a\x00b", 501),
            (b"MKD \xc3\x28bad", 501),
            (b"STOR \xe4\xb8", 501),
            (b"X" * 10000, 500),
            (b"PORT 10,1,2,3,19,136", 504),      # another address
            (b"PORT 127,0,0,1,0,21", 504),       # a privileged port
            (b"PORT 127,0,0,1,300,1", 501),
            (b"EPRT |1|10.1.2.3|5000|", 504),
            (b"EPRT |1|127.0.0.1|80|", 504),
            (b"EPRT |2|::1|5000|", 504),
            (b"EPRT |3|127.0.0.1|5000|", 501),
            (b"NOPE", 502),
            (b"", 500),
        ]
        for raw, expected in rows:
            with self.subTest(command=raw[:40]):
                self.assertEqual(reply_code(ftp, raw + b"\r\n"), expected)
        # RNTO to a place outside, after a good RNFR.
        for path in outside:
            with self.subTest(rnto=path):
                self.assertEqual(reply_code(ftp, b"RNFR inside.txt\r\n"), 350)
                self.assertEqual(reply_code(ftp, ("RNTO " + path).encode() + b"\r\n"), 550)
        self.assertEqual(ftp.pwd(), "/")
        self.assertEqual(ftp.voidcmd("NOOP")[:3], "200")
        names = ftp.nlst()
        self.assertNotIn("escape_dir", names)
        self.assertNotIn("escape_file", names)
        self.assertIn("link_inside", names)
        ftp.quit()
        self.outside_untouched()
        self.assertEqual(sorted(os.listdir(self.root)),
                         ["books", "escape_dir", "escape_file", "inside.txt", "link_inside"])
        with self.client() as again:
            buffer = io.BytesIO()
            again.retrbinary("RETR link_inside", buffer.write)
            self.assertEqual(buffer.getvalue(), b"inside")

    def test_nothing_before_login(self):
        ftp = self.client(login=False)
        for raw in (b"LIST", b"RETR inside.txt", b"STOR x", b"DELE inside.txt", b"CWD books", b"PASV"):
            with self.subTest(command=raw):
                self.assertEqual(reply_code(ftp, raw + b"\r\n"), 530)
        self.assertEqual(reply_code(ftp, b"PASS nouser\r\n"), 503)
        ftp.close()
        self.assertTrue(os.path.exists(os.path.join(self.root, "inside.txt")))

    def test_a_client_that_vanishes_mid_transfer(self):
        with open(os.path.join(self.root, "books", "shuji.zip"), "wb") as f:
            f.write(b"old backup" * 1000)
        ftp = self.client()
        ftp.cwd("books")
        ftp.voidcmd("TYPE I")
        data = ftp.transfercmd("STOR shuji.zip")
        data.sendall(b"half of a new backup" * 500)
        # Gone without a word: the data connection ends, the control
        # connection goes right after it (ftplib's reader holds the socket
        # open until it is closed too).
        data.close()
        ftp.file.close()
        ftp.sock.close()
        with open(os.path.join(self.root, "big.bin"), "wb") as f:
            f.write(os.urandom(8 << 20))
        ftp = self.client()
        data = ftp.transfercmd("RETR big.bin")
        data.recv(1000)
        data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
        data.close()  # reset, with unread data
        ftp.file.close()
        ftp.sock.close()
        time.sleep(0.5)
        with self.client() as ftp:
            self.assertEqual(ftp.nlst("books"), ["shuji.zip"])  # no half-written file left beside it
            self.assertEqual(ftp.size("books/shuji.zip"), 10000)
        with open(os.path.join(self.root, "books", "shuji.zip"), "rb") as f:
            self.assertEqual(f.read(), b"old backup" * 1000)
        self.assertTrue(self.server.alive())


class UploadFaults(ServerCase):
    """An upload that did not arrive whole is never confirmed and never
    replaces the file that was there."""

    def old_backup(self):
        path = os.path.join(self.root, "books", "shuji.zip")
        with open(path, "wb") as f:
            f.write(b"old backup" * 1000)
        return path

    def assert_old_backup_kept(self, path):
        with open(path, "rb") as f:
            self.assertEqual(f.read(), b"old backup" * 1000)
        self.assertEqual(sorted(os.listdir(os.path.dirname(path))), ["shuji.zip"])

    def test_a_connection_reset_half_way(self):
        path = self.old_backup()
        with self.client() as ftp:
            ftp.voidcmd("TYPE I")
            for command in ("PASV", "PORT"):
                ftp.set_pasv(command == "PASV")
                data = ftp.transfercmd("STOR books/shuji.zip")
                data.sendall(os.urandom(300000))
                data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
                data.close()  # RST
                # 426; or 425 when the reset came before the server saw its
                # active connection open. Never 226.
                with self.assertRaises(ftplib.error_temp) as refused:
                    ftp.voidresp()
                self.assertIn(str(refused.exception)[:3], ("425", "426"))
                self.assert_old_backup_kept(path)

    def test_the_upload_after_a_refused_resume_makes_no_file(self):
        with self.client() as ftp:
            ftp.voidcmd("TYPE I")
            with self.assertRaises(ftplib.error_perm):
                ftp.storbinary("STOR books/new.zip", io.BytesIO(b"tail"), rest=5)
        self.assertEqual(os.listdir(os.path.join(self.root, "books")), [])


class UploadTemporaries(ServerCase):
    def test_names_up_to_the_file_systems_limit(self):
        for name in ("名" * 80 + ".zip", "x" * 255, "书" * 84 + "abc"):  # 244, 255 and 255 bytes
            with self.subTest(length=len(name.encode())):
                payload = os.urandom(1000)
                with self.client() as ftp:
                    ftp.encoding = "utf-8"
                    ftp.storbinary("STOR books/" + name, io.BytesIO(payload))
                    ftp.storbinary("STOR books/" + name, io.BytesIO(payload[::-1]))  # replacing it too
                with open(os.path.join(self.root, "books", name), "rb") as f:
                    self.assertEqual(f.read(), payload[::-1])
        self.assertEqual(len(os.listdir(os.path.join(self.root, "books"))), 3)

    def test_a_killed_servers_temporaries_go_at_the_next_start(self):
        books = os.path.join(self.root, "books")
        ftp = self.client()
        ftp.voidcmd("TYPE I")
        data = ftp.transfercmd("STOR books/shuji.zip")
        data.sendall(os.urandom(100000))
        time.sleep(0.5)
        [temporary] = os.listdir(books)
        # Another server started on the same folder meanwhile leaves the
        # temporary of an upload under way alone.
        other_dir = os.path.join(self.tmp.name, "other")
        os.makedirs(other_dir)
        other = Server(PROGRAM, other_dir, self.root)
        self.assertEqual(other.stop(), 0)
        self.assertEqual(os.listdir(books), [temporary])
        # Killed in the middle of the upload: the temporary stays behind,
        # until a server starts on the folder again.
        self.server.process.kill()
        self.server.process.wait()
        data.close()
        ftp.close()
        self.assertEqual(os.listdir(books), [temporary])
        self.server.log.close()
        self.server = Server(PROGRAM, self.tmp.name, self.root)
        self.assertEqual(os.listdir(books), [])
        self.assertIn("已清除 1 个上次中断的上传留下的临时文件", self.server.log_text())


class FullDisk(ServerCase):
    def setUp(self):
        # A disk that is full 1 MB into a file.
        self.limit = 1 << 20
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "share")
        os.makedirs(os.path.join(self.root, "books"))
        self.server = Server(PROGRAM, self.tmp.name, self.root, file_size_limit=self.limit)

    def test_the_last_piece_does_not_fit(self):
        path = os.path.join(self.root, "books", "shuji.zip")
        with open(path, "wb") as f:
            f.write(b"old backup" * 1000)
        with self.client() as ftp:
            for size in (self.limit + 10000, self.limit + 1):  # the last piece under 16 KB
                with self.assertRaises(ftplib.error_temp) as refused:
                    ftp.storbinary("STOR books/shuji.zip", io.BytesIO(os.urandom(size)))
                self.assertEqual(str(refused.exception)[:3], "452")  # insufficient storage
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), b"old backup" * 1000)
                self.assertEqual(os.listdir(os.path.dirname(path)), ["shuji.zip"])
            # What fits is stored and confirmed.
            ftp.storbinary("STOR books/shuji.zip", io.BytesIO(b"x" * self.limit))
        self.assertEqual(os.path.getsize(path), self.limit)
        self.assertTrue(self.server.alive())

    def test_full_a_megabyte_into_a_long_upload(self):
        # The client is still sending when the disk fills: it reads the
        # answer, 452, not a connection reset under its feet.
        with self.client() as ftp:
            with self.assertRaises(ftplib.error_temp) as refused:
                ftp.storbinary("STOR books/shuji.zip", io.BytesIO(os.urandom(32 << 20)))
            self.assertEqual(str(refused.exception)[:3], "452")
            self.assertEqual(ftp.voidcmd("NOOP")[:3], "200")
        self.assertEqual(os.listdir(os.path.join(self.root, "books")), [])


class RealFullDisk(ServerCase):
    """The same on a file system that is really full: a small tmpfs, where
    the machine allows mounting one (as root, outside most containers)."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "share")
        os.makedirs(self.root)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", self.root],
                                 capture_output=True)
        if mounted.returncode != 0:
            self.tmp.cleanup()
            self.skipTest("no small file system can be mounted here")
        os.makedirs(os.path.join(self.root, "books"))
        with open(os.path.join(self.root, "books", "shuji.zip"), "wb") as f:
            f.write(b"old backup" * 1000)
        self.server = Server(PROGRAM, self.tmp.name, self.root)

    def tearDown(self):
        code = self.server.stop()
        subprocess.run(["umount", "-l", self.root], capture_output=True)
        self.tmp.cleanup()
        self.assertEqual(code, 0)

    def test_full_half_way(self):
        with self.client() as ftp:
            with self.assertRaises(ftplib.error_temp) as refused:
                ftp.storbinary("STOR books/shuji.zip", io.BytesIO(os.urandom(16 << 20)))
            self.assertEqual(str(refused.exception)[:3], "452")
            # The space of the torn upload is free again: a backup that fits goes in.
            ftp.storbinary("STOR books/shuji.zip", io.BytesIO(b"new" * 300000))
        with open(os.path.join(self.root, "books", "shuji.zip"), "rb") as f:
            self.assertEqual(f.read(), b"new" * 300000)


class ListingFuzz(ServerCase):
    """Listings, MDTM and MLST over folders full of entries the disk cannot
    describe: circles of links, dangling links, sockets, pipes, strange
    names and times. Every line sent is well formed and made of what the
    disk said, never of anything else in the server's memory."""

    LONG = re.compile(r"^[-d][-rwx]{9} 1 ftp ftp +\d+ (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                      r"[ \d]\d ( \d{4}|\d\d:\d\d) \S.*$")
    FACTS = re.compile(r"^type=(file;size=\d+|dir);(modify=\d{14};)?perm=[a-z]+; \S.*$")

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "share")
        os.makedirs(self.root)
        self.server = Server(PROGRAM, self.tmp.name, self.root)

    def fill(self, folder, rng, count):
        made = []

        def name():
            kind = rng.randrange(5)
            if kind == 0:
                return os.fsencode("名%d" % rng.randrange(10**6))
            if kind == 1:
                return b"bad\xff\xfe%d" % rng.randrange(10**6)  # not UTF-8
            if kind == 2:
                return (b"x%d" % rng.randrange(10**6)).ljust(255, b"y")
            if kind == 3:
                return b"-la %d" % rng.randrange(10**6)
            return b"plain%d" % rng.randrange(10**6)

        for _ in range(count):
            path = os.path.join(os.fsencode(folder), name())
            kind = rng.randrange(9)
            try:
                if kind == 0:  # a circle of two links
                    other = path + b".other"
                    os.symlink(os.path.basename(other), path)
                    os.symlink(os.path.basename(path), other)
                    made.append(other)
                elif kind == 1:
                    os.symlink(os.path.basename(path), path)  # a link to itself
                elif kind == 2:
                    os.symlink(b"nowhere-" + os.path.basename(path), path)
                elif kind == 3:
                    os.mkfifo(path)
                elif kind == 4:
                    s = socket.socket(socket.AF_UNIX)
                    s.bind(path)
                    s.close()
                elif kind == 5:
                    os.mkdir(path, 0)
                else:
                    with open(path, "wb") as f:
                        f.write(b"x" * rng.randrange(100))
                    # Times from 1901 to past 2100; the file system clamps what it cannot keep.
                    stamp = rng.choice([-(2**31), -1, 0, 2**31 - 1, 2**33, rng.randrange(-(2**31), 2**33)])
                    os.utime(path, ns=(stamp * 10**9, stamp * 10**9), follow_symlinks=False)
            except OSError:
                continue
            made.append(path)
        return made

    def test_every_line_is_well_formed(self):
        import random
        rng = random.Random(20240611)
        made = self.fill(self.root, rng, 60)
        os.mkdir(os.path.join(self.root, "sub"))
        made += self.fill(os.path.join(self.root, "sub"), rng, 30)
        self.assertGreater(len(made), 80)
        with self.client() as ftp:
            ftp.encoding = "utf-8"
            for folder in ("/", "/sub"):
                for verb, pattern in (("LIST", self.LONG), ("MLSD", self.FACTS)):
                    raw = io.BytesIO()
                    ftp.retrbinary("%s %s" % (verb, folder), raw.write)
                    lines = raw.getvalue().split(b"\r\n")
                    self.assertEqual(lines[-1], b"")
                    for line in lines[:-1]:
                        with self.subTest(verb=verb, line=line[:80]):
                            self.assertRegex(line.decode("utf-8"), pattern)
            # One by one, by the names the disk has, as far as they are UTF-8.
            for path in made:
                relative = os.path.relpath(path, os.fsencode(self.root))
                try:
                    argument = relative.decode("utf-8")
                except UnicodeDecodeError:
                    continue
                with self.subTest(name=argument[:40]):
                    try:
                        self.assertRegex(ftp.sendcmd("MDTM " + argument), r"^213 \d{14}$")
                    except ftplib.error_perm as refused:
                        self.assertEqual(str(refused)[:3], "550")
                    try:
                        facts = ftp.sendcmd("MLST " + argument).split("\n")
                        self.assertRegex(facts[1].strip(), self.FACTS)
                    except ftplib.error_perm as refused:
                        self.assertEqual(str(refused)[:3], "550")
        self.assertTrue(self.server.alive())


class Listening(ServerCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "share")
        os.makedirs(self.root)
        # What earlier versions wrote for "every interface" is this machine only now.
        self.server = Server(PROGRAM, self.tmp.name, self.root, address="")

    def test_this_machine_only_by_default(self):
        port = "%04X" % self.server.port
        with open("/proc/net/tcp") as f:
            listening = [line.split()[1] for line in f.readlines()[1:] if line.split()[3] == "0A"]
        self.assertIn("0100007F:" + port, listening)
        self.assertNotIn("00000000:" + port, listening)
        with open("/proc/net/tcp6") as f:
            self.assertFalse([line for line in f.readlines()[1:] if line.split()[1].endswith(":" + port)
                              and line.split()[3] == "0A"])


class LogLines(ServerCase):
    def test_control_characters_never_reach_the_log_raw(self):
        ftp = self.client(login=False)
        self.assertEqual(reply_code(ftp, b"USER evil\x1b[2J\x07name\r\n"), 331)
        self.assertEqual(reply_code(ftp, b"PASS wrong\r\n"), 530)
        ftp.close()
        time.sleep(0.2)
        text = self.server.log_text()
        self.assertIn("evil\\x1b[2J\\x07name", text)
        self.assertNotIn("\x1b", text)
        self.assertNotIn("\x07", text)


class Logins(ServerCase):
    limits = {"failDelayMs": 100}

    def test_anonymous_and_wrong_logins_fail(self):
        # A right login first: the server remembers it, and must still refuse
        # every near miss afterwards.
        self.client().quit()
        for user, password in (("anonymous", "guest@"), ("ftp", ""), (ACCOUNT, "wrong"),
                               (ACCOUNT.upper(), PASSWORD), (ACCOUNT, PASSWORD[:-1]), (ACCOUNT, "")):
            with self.subTest(user=user, password=password):
                ftp = self.client(login=False)
                with self.assertRaises(ftplib.error_perm) as caught:
                    ftp.login(user, password)
                self.assertTrue(str(caught.exception).startswith("530"))
                ftp.close()

    def test_three_wrong_passwords_close_the_connection_with_growing_waits(self):
        ftp = self.client(login=False)
        waits = []
        for attempt in range(3):
            ftp.sendcmd("USER " + ACCOUNT)
            started = time.monotonic()
            code = reply_code(ftp, b"PASS wrong\r\n")
            waits.append(time.monotonic() - started)
            self.assertEqual(code, 530 if attempt < 2 else 421)
        with self.assertRaises((EOFError, OSError)):
            ftp.sendcmd("NOOP")
        # Each miss waits at least twice as long as the one before.
        self.assertGreaterEqual(waits[0], 0.1)
        self.assertGreaterEqual(waits[1], 0.2)
        self.assertGreaterEqual(waits[2], 0.4)

    def test_ten_wrong_passwords_then_the_right_one(self):
        misses = 0
        while misses < 10:
            ftp = self.client(login=False)
            for _ in range(3):
                if misses == 10:
                    break
                ftp.sendcmd("USER " + ACCOUNT)
                code = reply_code(ftp, b"PASS guess%d\r\n" % misses)
                misses += 1
                self.assertIn(code, (530, 421))
            ftp.close()
        # A new connection also waits longer: the misses count per address.
        ftp = self.client(login=False)
        ftp.sendcmd("USER " + ACCOUNT)
        started = time.monotonic()
        self.assertEqual(reply_code(ftp, b"PASS again-wrong\r\n"), 530)
        self.assertGreaterEqual(time.monotonic() - started, 1.6)
        ftp.close()
        with self.client() as ftp:
            self.assertEqual(ftp.pwd(), "/")
        self.assertTrue(self.server.alive())
        self.assertNotIn(PASSWORD, self.server.log_text())
        self.assertNotIn("guess", self.server.log_text())


class DataConnections(ServerCase):
    def test_a_stranger_cannot_take_a_passive_connection(self):
        with self.client() as ftp:
            host, port = ftplib.parse227(ftp.sendcmd("PASV"))
            # Another address of this machine comes first, and is turned away.
            stranger = socket.socket()
            stranger.bind(("127.0.0.2", 0))
            stranger.settimeout(10)
            stranger.connect((host, port))
            self.assertEqual(stranger.recv(100), b"")
            stranger.close()
            ftp.sendcmd("RETR inside.txt")
            data = socket.create_connection((host, port), timeout=10)
            self.assertEqual(data.recv(100), b"inside")
            data.close()
            self.assertEqual(ftp.voidresp()[:3], "226")

    def test_port_and_eprt_to_the_client_itself(self):
        payload = os.urandom(300000)
        with self.client() as ftp:
            ftp.set_pasv(False)
            for name, extended in (("经由PORT.bin", False), ("经由EPRT.bin", True)):
                with self.subTest(extended=extended):
                    # ftplib speaks PORT for IPv4; EPRT is asked for by hand.
                    if extended:
                        listener = socket.create_server(("127.0.0.1", 0))
                        port = listener.getsockname()[1]
                        ftp.voidcmd("EPRT |1|127.0.0.1|%d|" % port)
                        ftp.sendcmd("STOR " + name)
                        conn, _ = listener.accept()
                        conn.sendall(payload)
                        conn.close()
                        listener.close()
                        ftp.voidresp()
                    else:
                        ftp.storbinary("STOR " + name, io.BytesIO(payload))
                    buffer = io.BytesIO()
                    ftp.retrbinary("RETR " + name, buffer.write)
                    self.assertEqual(buffer.getvalue(), payload)


def greeting_of(s, timeout=10):
    """The first reply line a raw socket gets, b"" when none comes in time."""
    s.settimeout(timeout)
    try:
        return s.recv(200)
    except OSError:
        return b""


class ConnectionLimit(ServerCase):
    def test_a_burst_of_two_hundred_connections(self):
        # All at once, as a burst of clients would, from twenty addresses:
        # each gets its answer (welcome or 421), none is left waiting in a
        # full listen queue.
        socks = []
        for i in range(200):
            s = socket.socket()
            s.setblocking(False)
            s.bind(("127.0.0.%d" % (2 + i % 20), 0))
            s.connect_ex(("127.0.0.1", self.server.port))
            socks.append(s)
        for s in socks:
            select.select([], [s], [], 10)
        # Each newcomer takes the place of the quietest: all are welcomed,
        # and all but the last ten give their places up again (or are
        # refused at once when the server saw them together).
        time.sleep(1)
        answers = []
        for s in socks:
            got = b""
            while b"421" not in got:
                more = greeting_of(s, 0.2)
                if not more:
                    break
                got += more
            answers.append(got)
        self.assertEqual(sum(1 for got in answers if b"421" not in got), 10)
        for s in socks:
            s.close()
        time.sleep(0.3)
        with self.client() as ftp:
            self.assertEqual(ftp.pwd(), "/")

    def test_one_address_cannot_take_every_place(self):
        socks = [socket.create_connection(("127.0.0.1", self.server.port), source_address=("127.0.0.2", 0))
                 for _ in range(10)]
        welcomes = [greeting_of(s)[:3] for s in socks]
        self.assertEqual(welcomes.count(b"220"), 4)  # a third of the places, rounded up
        with self.client() as ftp:  # the fifth from there is refused, one from elsewhere is not
            self.assertEqual(ftp.pwd(), "/")
        for s in socks:
            s.close()

    def test_strangers_give_way_to_the_author(self):
        # Ten connections from other addresses that never log in but keep
        # talking: each newcomer takes the place of the one that has gone
        # longest without sending USER or PASS, and logged-in sessions have
        # places of their own.
        squatters = []
        for i in range(10):
            ftp = ftplib.FTP(source_address=("127.0.0.%d" % (2 + i), 0))
            ftp.connect("127.0.0.1", self.server.port, timeout=20)
            squatters.append(ftp)
        for ftp in squatters:
            ftp.voidcmd("NOOP")  # talking, but not logging in
        authors = [self.client() for _ in range(10)]
        for ftp in authors:
            self.assertEqual(ftp.pwd(), "/")
        # The first author took the place of the quietest (the first to
        # come); the rest came from an address that had logged in, which has
        # places of its own.
        with self.assertRaises((ftplib.error_temp, EOFError, ConnectionError)):
            squatters[0].voidcmd("NOOP")
        for ftp in squatters[1:]:
            self.assertEqual(ftp.voidcmd("NOOP")[:3], "200")
        with self.assertRaises((ftplib.error_temp, EOFError, ConnectionError)):
            self.client()  # the eleventh logged-in session is one too many
        for ftp in authors:
            ftp.quit()
        for ftp in squatters:
            ftp.close()

    def test_a_silent_connection_is_closed(self):
        s = socket.create_connection(("127.0.0.1", self.server.port), source_address=("127.0.0.2", 0))
        self.assertEqual(greeting_of(s)[:3], b"220")
        s.sendall(b"NOOP\r\n")
        self.assertEqual(greeting_of(s)[:3], b"200")
        # Nothing towards a login: closed after some seconds with 421.
        self.assertEqual(greeting_of(s, 30)[:3], b"421")
        s.close()

    def test_a_client_that_never_reads_cannot_swell_the_server(self):
        before = self.server.memory_kb()
        s = socket.create_connection(("127.0.0.1", self.server.port))
        s.setblocking(False)
        line = b"NOOP\r\n" * 10000
        sent, stuck_since = 0, None
        while sent < 800 << 20:
            try:
                sent += s.send(line)
                stuck_since = None
            except BlockingIOError:
                # The server stopped reading: its replies wait for us.
                stuck_since = stuck_since or time.monotonic()
                if time.monotonic() - stuck_since > 2:
                    break
                time.sleep(0.01)
            except OSError:
                break  # closed on us: as good
        self.assertLess(sent, 100 << 20)
        if not os.environ.get("YZ_SANITIZED"):  # ASan holds freed memory back
            self.assertLess(self.server.memory_kb() - before, 64 * 1024)
        s.close()
        with self.client() as ftp:
            self.assertEqual(ftp.pwd(), "/")


class TimeLimits(ServerCase):
    limits = {"idleSeconds": 2, "dataConnectSeconds": 1, "dataStallSeconds": 1, "loginSeconds": 2}

    def test_the_login_clock_does_not_wait_for_commands(self):
        ftp = self.client(login=False)
        started = time.monotonic()
        with self.assertRaises((ftplib.error_temp, EOFError, ConnectionError)):
            while time.monotonic() - started < 10:
                ftp.voidcmd("NOOP")
                time.sleep(0.3)
        self.assertLess(time.monotonic() - started, 5)

    def test_an_idle_session_is_closed(self):
        ftp = self.client()
        time.sleep(3)
        line = ftp.sock.recv(200)
        self.assertTrue(line.startswith(b"421"), line)
        self.assertEqual(ftp.sock.recv(200), b"")

    def test_data_connection_time_outs(self):
        with self.client() as ftp:
            # Passive port offered, never connected to.
            ftp.sendcmd("PASV")
            self.assertEqual(ftp.sendcmd("RETR inside.txt")[:3], "150")
            self.assertEqual(int(ftp.getline()[:3]), 425)
            # Connected, then silent in the middle of an upload.
            data = ftp.transfercmd("STOR stalled.bin")
            data.sendall(b"x" * 1000)
            line = ftp.getline()
            self.assertEqual(int(line[:3]), 426, line)
            data.close()
            self.assertEqual(ftp.voidcmd("NOOP")[:3], "200")
            self.assertNotIn("stalled.bin", ftp.nlst())


class Rights(ServerCase):
    limits = {"upload": False, "download": False, "createFolder": False, "delete": False,
              "rename": False, "list": False}

    def test_every_right_is_checked(self):
        with self.client() as ftp:
            for raw in (b"STOR new.txt", b"APPE inside.txt", b"RETR inside.txt", b"MKD new",
                        b"DELE inside.txt", b"RMD books", b"RNFR inside.txt", b"LIST", b"NLST", b"MLSD",
                        b"SIZE inside.txt"):
                with self.subTest(command=raw):
                    self.assertEqual(reply_code(ftp, raw + b"\r\n"), 550)
            self.assertEqual(ftp.cwd("books")[:3], "250")
        self.assertEqual(sorted(os.listdir(self.root)),
                         ["books", "escape_dir", "escape_file", "inside.txt", "link_inside"])


class RenameWithoutDeleting(ServerCase):
    limits = {"delete": False}

    def test_no_rename_over_a_file_without_the_right_to_delete(self):
        with open(os.path.join(self.root, "books", "a.zip"), "wb") as f:
            f.write(b"a")
        with self.client() as ftp:
            with self.assertRaises(ftplib.error_perm):
                ftp.rename("inside.txt", "books/a.zip")
            ftp.rename("inside.txt", "books/b.txt")  # onto a free name it may
        with open(os.path.join(self.root, "books", "a.zip"), "rb") as f:
            self.assertEqual(f.read(), b"a")


class Commands(ServerCase):
    def test_the_commands_clients_use(self):
        payload = os.urandom(100000)
        with self.client() as ftp:
            self.assertIn("UTF8", ftp.sendcmd("FEAT"))
            self.assertEqual(ftp.sendcmd("OPTS UTF8 ON")[:3], "200")
            self.assertEqual(ftp.sendcmd("SYST")[:3], "215")
            ftp.voidcmd("TYPE I")
            ftp.voidcmd("MODE S")
            ftp.voidcmd("STRU F")
            self.assertEqual(ftp.mkd("备份/作者"[:2]), "/备份")
            ftp.cwd("备份")
            self.assertEqual(ftp.pwd(), "/备份")
            ftp.storbinary("STOR 书籍.zip", io.BytesIO(payload))
            ftp.storbinary("APPE 书籍.zip", io.BytesIO(b"tail"))
            self.assertEqual(ftp.size("书籍.zip"), len(payload) + 4)
            # A resumed upload continues the file where REST says and ends it there.
            ftp.storbinary("STOR 续传.bin", io.BytesIO(b"0123456789"))
            ftp.storbinary("STOR 续传.bin", io.BytesIO(b"abc"), rest=4)
            with open(os.path.join(self.root, "备份", "续传.bin"), "rb") as f:
                self.assertEqual(f.read(), b"0123abc")
            ftp.delete("续传.bin")
            self.assertRegex(ftp.sendcmd("MDTM 书籍.zip"), r"^213 \d{14}$")
            buffer = io.BytesIO()
            ftp.retrbinary("RETR 书籍.zip", buffer.write, rest=100)
            self.assertEqual(buffer.getvalue(), payload[100:] + b"tail")
            facts = dict(ftp.mlsd())
            self.assertEqual(facts["书籍.zip"]["type"], "file")
            lines = []
            ftp.retrlines("LIST", lines.append)
            self.assertTrue(lines[0].startswith("-rw") and lines[0].endswith(" 书籍.zip"), lines)
            ftp.rename("书籍.zip", "旧书籍.zip")
            with open(os.path.join(self.root, "备份", "另一个.zip"), "wb") as f:
                f.write(b"other")
            # Over an existing file in one step (the account may delete);
            # never over a folder, nor a folder over a file.
            ftp.rename("旧书籍.zip", "另一个.zip")
            with open(os.path.join(self.root, "备份", "另一个.zip"), "rb") as f:
                self.assertEqual(f.read(), payload + b"tail")
            ftp.mkd("文件夹")
            for source, target in (("另一个.zip", "文件夹"), ("文件夹", "另一个.zip")):
                with self.assertRaises(ftplib.error_perm):
                    ftp.rename(source, target)
            ftp.rmd("文件夹")
            ftp.delete("另一个.zip")
            ftp.sendcmd("CDUP")
            ftp.rmd("备份")
            self.assertEqual(ftp.nlst(), ["books", "inside.txt", "link_inside"])
            self.assertEqual(ftp.sendcmd("ABOR")[:3], "226")
            # ABOR in the middle of a download, sent as urgent data as ftplib does.
            with open(os.path.join(self.root, "big.bin"), "wb") as f:
                f.truncate(64 << 20)
            data = ftp.transfercmd("RETR big.bin")
            data.recv(1000)
            ftp.sock.sendall(b"ABOR\r\n", socket.MSG_OOB)
            self.assertEqual(ftp.getline()[:3], "426")
            self.assertEqual(ftp.getline()[:3], "226")
            data.close()
            self.assertEqual(ftp.voidcmd("NOOP")[:3], "200")


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
