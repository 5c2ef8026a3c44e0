#!/usr/bin/python3
"""The author's logins while strangers attack the server: for each attack
the time of each of her logins from 127.0.0.1 (20 tries), how many got in,
and the server's CPU meanwhile; then how many passwords a guesser from one
address gets answered in a minute. Prints figures, asserts nothing.

Usage: login_attacks.py PATH-TO-yanzhou-ftpd [--tries N] [--guess-seconds S]
Every connection stays on this machine (127.0.0.1 and 127.0.0.2 and up)."""

import argparse
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "ftpd"))
from ftpd_server import ACCOUNT, PASSWORD, Server  # noqa: E402
import login_attacks as la  # noqa: E402


def measure(program, name, make_attack, tries, first_time):
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "share")
        os.makedirs(root)
        server = Server(program, tmp, root, failDelayMs=1000)
        try:
            if not first_time:
                la.author_login(server.port, ACCOUNT, PASSWORD)  # she has logged in before
            attack = make_attack(server.port).start()
            time.sleep(2)
            cpu0, wall0 = la.cpu_seconds(server.process.pid), time.monotonic()
            times = []
            for _ in range(tries):
                times.append(la.author_login(server.port, ACCOUNT, PASSWORD))
                time.sleep(0.5)
            cpu = (la.cpu_seconds(server.process.pid) - cpu0) / (time.monotonic() - wall0)
            attack.stop()
        finally:
            server.stop()
    ok = [t for t in times if t is not None]
    within = sum(1 for t in ok if t <= 5)
    print("%-34s in %2d/%d (within 5 s: %2d)  login s: median %.3f max %.3f  server CPU %.2f cores  %s"
          % (name, len(ok), tries, within, statistics.median(ok) if ok else -1, max(ok) if ok else -1, cpu,
             dict(sorted(attack.counts.items()))), flush=True)


def guessing(program, seconds):
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "share")
        os.makedirs(root)
        server = Server(program, tmp, root, failDelayMs=1000)
        try:
            la.author_login(server.port, ACCOUNT, PASSWORD)
            for wait, label in ((0.1, "hangs up after 0.1 s"), (40, "waits for every answer")):
                guesses = ["guess%d" % i for i in range(100000)]
                guesser = la.HangUpGuesser(server.port, ACCOUNT, guesses, address="127.0.0.%d" % (2 + int(wait)),
                                           wait=wait).start()
                time.sleep(seconds)
                guesser.stop()
                answered = len(guesser.replies)
                print("guesser that %-24s sent %4d passwords, %3d answered in %d s (%.1f a minute)"
                      % (label, guesser.counts.get("passwords", 0), answered, seconds, answered * 60 / seconds),
                      flush=True)
        finally:
            server.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--tries", type=int, default=20)
    parser.add_argument("--guess-seconds", type=int, default=60)
    parser.add_argument("--first-time", action="store_true",
                        help="also for an author whose address has not logged in before")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    for first_time in (False, True) if args.first_time else (False,):
        print("the author's address %s" % ("is new to the server" if first_time else "logged in before"))
        measure(program, "no attack", lambda port: la.Attack(port, 0), args.tries, first_time)
        measure(program, "10 clients: wrong PASS, hang up", lambda port: la.HangUpGuessers(port), args.tries,
                first_time)
        for rate in (3, 10, 50):
            measure(program, "%d silent connections a second" % rate,
                    lambda port, rate=rate: la.SilentConnections(port, rate), args.tries, first_time)
        measure(program, "200 slowloris connections", lambda port: la.Slowloris(port), args.tries, first_time)
    guessing(program, args.guess_seconds)


if __name__ == "__main__":
    main()
