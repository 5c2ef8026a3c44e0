"""The server program under hostile clients: strangers from 127.0.0.2 and
up try to lock the author out or to guess her password, while she logs in
from 127.0.0.1. Each attack runs for a few seconds; the author must get in
every time, however long it takes her (the figures are in
bench/ftpd/login_attacks.py). Usage: test_ftpd_attacks.py PATH-TO-SERVER-PROGRAM"""

import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ftpd_server import ACCOUNT, PASSWORD, Server  # noqa: E402
import login_attacks  # noqa: E402

PROGRAM = None
TRIES = 5


class AttackCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "share")
        os.makedirs(self.root)
        # The delay after a wrong password as shipped.
        self.server = Server(PROGRAM, self.tmp.name, self.root, failDelayMs=1000)
        # The author has logged in before from her machine.
        self.assertIsNotNone(login_attacks.author_login(self.server.port, ACCOUNT, PASSWORD))

    def tearDown(self):
        code = self.server.stop()
        self.tmp.cleanup()
        self.assertEqual(code, 0)

    def author_gets_in_while(self, attack):
        attack.start()
        try:
            time.sleep(2)  # the attack in full swing
            results = []
            for _ in range(TRIES):
                results.append(login_attacks.author_login(self.server.port, ACCOUNT, PASSWORD))
                time.sleep(0.3)
        finally:
            attack.stop()
        self.assertTrue(self.server.alive())
        self.assertNotIn(None, results, attack.counts)
        return attack


class LockOut(AttackCase):
    def test_clients_that_hang_up_after_a_wrong_password(self):
        attack = self.author_gets_in_while(login_attacks.HangUpGuessers(self.server.port))
        self.assertGreater(attack.counts.get("passwords", 0), 20)
        # Every password they left behind counts as a failure, and says so.
        self.assertIn("登录失败（客户端未等", self.server.log_text())

    def test_silent_connections(self):
        for rate in (3, 10, 50):
            with self.subTest(rate=rate):
                self.author_gets_in_while(login_attacks.SilentConnections(self.server.port, rate))

    def test_slowloris(self):
        self.author_gets_in_while(login_attacks.Slowloris(self.server.port))


class Guessing(AttackCase):
    def test_hanging_up_tells_nothing_and_counts_as_a_failure(self):
        guesses = ["guess%d" % i for i in range(6)] + [PASSWORD] + ["guess%d" % i for i in range(6, 10)]
        guesser = login_attacks.HangUpGuesser(self.server.port, ACCOUNT, guesses).start()
        guesser.workers[0].join(60)
        guesser.stop()
        self.assertEqual(guesser.found, [])
        self.assertEqual(guesser.counts.get("passwords"), len(guesses))
        log = self.server.log_text()
        self.assertGreaterEqual(log.count("127.0.0.2 登录失败（客户端未等"), len(guesses) - 1, log[-3000:])
        self.assertNotIn(PASSWORD, log)
        # The author, from her own address, is not held up by the guesser's misses.
        self.assertIsNotNone(login_attacks.author_login(self.server.port, ACCOUNT, PASSWORD))

    def test_the_right_password_waits_like_a_wrong_one_after_misses(self):
        import ftplib
        ftp = ftplib.FTP(source_address=("127.0.0.3", 0))
        ftp.connect("127.0.0.1", self.server.port, timeout=30)
        with self.assertRaises(ftplib.error_perm):
            ftp.login(ACCOUNT, "wrong")
        started = time.monotonic()
        ftp.login(ACCOUNT, PASSWORD)
        # Two misses' wait (2 s) for the right password as for a wrong one.
        self.assertGreaterEqual(time.monotonic() - started, 1.9)
        ftp.quit()


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
