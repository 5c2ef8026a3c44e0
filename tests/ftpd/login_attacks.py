"""Hostile clients against the server's logins, for the tests and the
benchmark alike. Strangers connect from other loopback addresses
(127.0.0.2 and up); the author logs in from 127.0.0.1. Every attack runs
on threads of its own until stop() and touches nothing but the server's
port on this machine."""

import socket
import threading
import time


def stranger(index):
    """The index-th stranger's address: 127.0.0.2, 127.0.0.3, ..."""
    index %= 250 * 250
    return "127.0.%d.%d" % (index // 250, 2 + index % 250)


def connect_from(address, port, timeout=5):
    s = socket.socket()
    s.settimeout(timeout)
    s.bind((address, 0))
    s.connect(("127.0.0.1", port))
    return s


class Attack:
    """Runs `body(stop_event)` on `threads` threads; counts what it did."""

    def __init__(self, port, threads=1):
        self.port = port
        self.stop_event = threading.Event()
        self.lock = threading.Lock()
        self.counts = {}
        self.workers = [threading.Thread(target=self._run, args=(i,), daemon=True) for i in range(threads)]

    def count(self, what, n=1):
        with self.lock:
            self.counts[what] = self.counts.get(what, 0) + n

    def _run(self, index):
        try:
            self.body(index)
        except Exception as error:  # an attack never ends the test by itself
            self.count("error " + type(error).__name__)

    def start(self):
        for worker in self.workers:
            worker.start()
        return self

    def stop(self):
        self.stop_event.set()
        for worker in self.workers:
            worker.join(30)


class HangUpGuessers(Attack):
    """Ten clients that send USER and a wrong PASS and hang up 50 ms later,
    over and over, each from an address of its own."""

    def __init__(self, port, clients=10):
        super().__init__(port, clients)

    def body(self, index):
        while not self.stop_event.is_set():
            try:
                s = connect_from(stranger(index), self.port)
                s.sendall(b"USER x\r\nPASS wrong\r\n")
                self.count("passwords")
                time.sleep(0.05)
                s.close()
            except OSError:
                self.count("refused")
                time.sleep(0.05)


class SilentConnections(Attack):
    """`rate` connections a second that send nothing, from `addresses`
    addresses in turn, each kept open until the server closes it."""

    def __init__(self, port, rate, addresses=20):
        super().__init__(port, 1)
        self.rate = rate
        self.addresses = addresses

    def body(self, index):
        held = []
        made = 0
        started = time.monotonic()
        while not self.stop_event.is_set():
            due = int((time.monotonic() - started) * self.rate)
            while made < due:
                try:
                    s = socket.socket()
                    s.setblocking(False)
                    s.bind((stranger(made % self.addresses), 0))
                    s.connect_ex(("127.0.0.1", self.port))
                    held.append(s)
                    self.count("connections")
                except OSError:
                    self.count("failed")
                made += 1
            # Let go of the ones the server has closed (and never more than a few thousand).
            kept = []
            for s in held:
                try:
                    closed = s.recv(4096) == b""
                except BlockingIOError:
                    closed = False
                except OSError:
                    closed = True
                if closed or len(held) - len(kept) > 3000:
                    s.close()
                else:
                    kept.append(s)
            held = kept
            time.sleep(0.01)
        for s in held:
            s.close()


class Slowloris(Attack):
    """`count` connections that send one byte a second of a long USER line,
    each reconnecting when the server closes it."""

    def __init__(self, port, count=200, addresses=50):
        super().__init__(port, 1)
        self.connections = count
        self.addresses = addresses

    def body(self, index):
        line = b"USER " + b"x" * 200 + b"\r\n"
        slots = [None] * self.connections  # (socket, bytes sent)
        made = 0
        while not self.stop_event.is_set():
            for i in range(self.connections):
                entry = slots[i]
                if entry is None:
                    try:
                        s = socket.socket()
                        s.setblocking(False)
                        s.bind((stranger(made % self.addresses), 0))
                        s.connect_ex(("127.0.0.1", self.port))
                        made += 1
                        slots[i] = (s, 0)
                        self.count("connections")
                    except OSError:
                        self.count("failed")
                    continue
                s, sent = entry
                try:
                    while s.recv(4096):
                        pass
                    gone = True  # b"": closed by the server
                except BlockingIOError:
                    gone = False
                except OSError:
                    gone = True
                if not gone:
                    try:
                        s.send(line[sent % len(line):sent % len(line) + 1])
                        slots[i] = (s, sent + 1)
                    except BlockingIOError:
                        pass
                    except OSError:
                        gone = True
                if gone:
                    s.close()
                    slots[i] = None
            self.stop_event.wait(1.0)
        for entry in slots:
            if entry:
                entry[0].close()


class HangUpGuesser(Attack):
    """One address guessing: USER and PASS, then hang up after 0.1 s and
    take silence for "wrong". `guesses` are tried in turn; every reply that
    came in time is kept."""

    def __init__(self, port, account, guesses, address="127.0.0.2", wait=0.1):
        super().__init__(port, 1)
        self.account = account
        self.guesses = list(guesses)
        self.address = address
        self.wait = wait
        self.found = []
        self.replies = []

    def body(self, index):
        for guess in self.guesses:
            if self.stop_event.is_set():
                return
            try:
                s = connect_from(self.address, self.port)
            except OSError:
                self.count("refused")
                time.sleep(0.1)
                continue
            try:
                s.sendall(("USER %s\r\nPASS %s\r\n" % (self.account, guess)).encode())
                self.count("passwords")
                s.settimeout(self.wait)
                got = b""
                deadline = time.monotonic() + self.wait
                while time.monotonic() < deadline:
                    try:
                        chunk = s.recv(4096)
                    except (socket.timeout, OSError):
                        break
                    if not chunk:
                        break
                    got += chunk
                    if b"\r\n230" in got or b"\r\n530" in got or b"\r\n421" in got:
                        break  # the answer
                for line in got.split(b"\r\n"):
                    if line[:3] in (b"230", b"530"):
                        self.replies.append(line[:3])
                    if line.startswith(b"230"):
                        self.found.append(guess)
            finally:
                s.close()


def author_login(port, account, password, timeout=20):
    """One login of the author from 127.0.0.1: the seconds it took, or None
    when it failed."""
    import ftplib
    started = time.monotonic()
    ftp = ftplib.FTP()
    try:
        ftp.connect("127.0.0.1", port, timeout=timeout)
        ftp.login(account, password)
        took = time.monotonic() - started
        ftp.quit()
        return took
    except (OSError, EOFError, ftplib.Error):
        return None
    finally:
        ftp.close()


def cpu_seconds(pid):
    """User and system time the process has used so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    import os
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks
