#!/bin/sh
# Checks the .deb with lintian (no errors, no warnings), installs it into a
# clean Debian 12 (a debootstrap chroot, made once and kept in
# /var/tmp/yz-bookworm), then starts 砚舟 from its desktop entry as a new user,
# offscreen, and checks that the data landed in that user's folder.
# Usage: test_deb_in_chroot.sh BUILD_DIR (the .deb is made there with cpack).
# Skipped (77) where the chroot cannot be made: not root, or no Debian mirror.
set -eu
build="$1"
(cd "$build" && cpack -G DEB > cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls -1t "$build"/yanzhou_*.deb | head -1)
if ! lintian --fail-on error,warning --allow-root --tag-display-limit 0 "$deb" > "$build/lintian.log" 2>&1; then
  echo "FAILED: lintian finds errors or warnings in $(basename "$deb"):"
  cat "$build/lintian.log"
  exit 1
fi
echo "lintian: $(basename "$deb") has no errors or warnings"
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: making a chroot needs root"
  exit 77
fi
root=/var/tmp/yz-bookworm
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

export DEBIAN_FRONTEND=noninteractive
command -v debootstrap > /dev/null || apt-get install -y -qq --no-install-recommends debootstrap > /dev/null
if [ ! -x "$root/usr/bin/apt-get" ]; then
  rm -rf "$root.new"
  if ! debootstrap --variant=minbase bookworm "$root.new" "$mirror" > /tmp/yz-debootstrap.log 2>&1; then
    tail -5 /tmp/yz-debootstrap.log
    echo "SKIPPED: no clean Debian 12 could be made from $mirror"
    exit 77
  fi
  mv "$root.new" "$root"
fi
# A fresh copy for every run, so nothing of an earlier install remains.
work=$(mktemp -d /var/tmp/yz-chroot.XXXXXX)
cleanup() {
  umount -l "$work/proc" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -a "$root/." "$work/"
cp /etc/resolv.conf "$work/etc/resolv.conf"
mount -t proc proc "$work/proc"
cp "$deb" "$work/tmp/"
chroot "$work" apt-get update -qq
chroot "$work" apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" > "$work/tmp/install.log"
chroot "$work" useradd --create-home author
# With its skin folder present the start asks nothing of the network: the
# test reaches no address beyond this machine (the mirror above is apt's).
chroot "$work" runuser -u author -- mkdir -p "/home/author/.local/share/砚舟/砚舟/底图包"

entry="$work/usr/share/applications/cn.yanzhou.Yanzhou.desktop"
# The file manager's %F stands for the files it hands over: none here.
command=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ %[fFuU]//g')
echo "starting \"$command\" from the desktop entry as author"
chroot "$work" runuser -u author -- env HOME=/home/author QT_QPA_PLATFORM=offscreen \
  timeout -s TERM 10 $command > "$work/tmp/run.log" 2>&1 || true

data="$work/home/author/.local/share/砚舟/砚舟"
for f in 书籍 备份 帮助文件.txt 日志/运行日志.txt; do
  [ -e "$data/$f" ] || { echo "FAILED: no $f in the user's data folder"; cat "$work/tmp/run.log"; exit 1; }
done
[ ! -e "$work/usr/bin/砚舟" ] || { echo "FAILED: the program wrote beside /usr/bin"; exit 1; }
echo "PASSED: $(basename "$deb") installed on a clean Debian 12; 砚舟 started from its desktop entry;"
echo "        data in /home/author/.local/share/砚舟/砚舟; log: $(head -1 "$data/日志/运行日志.txt")"
