"""Starts the real server program for a test: its own settings file, a
temporary access folder, port 0 (the server names the port it got in its
log) and 127.0.0.1 only."""

import configparser
import os
import re
import resource
import signal
import subprocess
import time

ACCOUNT = "author"
PASSWORD = "s3cret-密码"


class Server:
    def __init__(self, program, workdir, root, file_size_limit=None, address="127.0.0.1", **limits):
        """file_size_limit: the most bytes the server may write to one file,
        as a disk that is full past that point; address None leaves the
        listening address to the program's own default."""
        self.program = program
        self.config = os.path.join(workdir, "ftpd.ini")
        self.log_path = os.path.join(workdir, "ftpd.log")
        subprocess.run([program, "--set-login", ACCOUNT, "--config", self.config],
                       input=(PASSWORD + "\n").encode(), check=True, capture_output=True)
        ini = configparser.ConfigParser(interpolation=None)
        ini.optionxform = str  # keys are case-sensitive
        ini.read(self.config, encoding="utf-8")
        if address is None:
            ini["server"].pop("address", None)
        else:
            ini["server"]["address"] = address
        ini["server"]["folder"] = root
        limits = dict({"failDelayMs": 20}, **limits)
        for key, value in limits.items():
            for section in ("server", "rights", "limits"):
                if key in ini[section]:
                    ini[section][key] = str(value).lower() if isinstance(value, bool) else str(value)
                    break
            else:
                raise KeyError(key)
        with open(self.config, "w", encoding="utf-8") as f:
            ini.write(f, space_around_delimiters=False)
        self.log = open(self.log_path, "w+b")
        def limit_file_size():
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

        self.process = subprocess.Popen([program, "--serve", "--config", self.config, "--port", "0"],
                                        stderr=self.log, preexec_fn=limit_file_size)
        self.port = self._wait_for_port()

    def _wait_for_port(self):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            text = self.log_text()
            found = re.search(r"FTP服务已启动，端口 (\d+)", text)
            if found:
                return int(found.group(1))
            if self.process.poll() is not None:
                raise RuntimeError("server ended early: " + text)
            time.sleep(0.05)
        raise RuntimeError("server did not start: " + self.log_text())

    def log_text(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def memory_kb(self):
        """The server's resident memory."""
        with open("/proc/%d/status" % self.process.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def alive(self):
        return self.process.poll() is None

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        return self.process.returncode
