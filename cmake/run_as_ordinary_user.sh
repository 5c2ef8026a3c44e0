#!/bin/sh
# Runs a test program as an ordinary user when the suite runs as root (as CI
# does), so tests of read-only folders and permissions mean something there.
# As anyone else the test has already run as that user: reports skipped.
set -eu
program="$1"
shift
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: $(basename "$program") already ran as an ordinary user"
  exit 77
fi
user=nobody
group=$(id -gn "$user")
work=$(mktemp -d /tmp/yz-as-user.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/"
chown -R "$user:$group" "$work"
chmod 755 "$work"
cd "$work"
echo "running $(basename "$program") as $user"
setpriv --reuid="$user" --regid="$group" --clear-groups \
  env HOME="$work" TMPDIR="$work" "$work/$(basename "$program")" "$@"
