#!/bin/sh
# Installs the build into a throw-away prefix and starts the installed
# program as an ordinary user: its data must land in that user's data
# location, never beside /usr/bin, and the desktop files must be in place.
set -eu
build="$1"
work=$(mktemp -d /tmp/yz-installed.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cmake --install "$build" --prefix "$work/usr" > "$work/install.log"

for f in usr/bin/yanzhou usr/share/applications/cn.yanzhou.Yanzhou.desktop \
         usr/share/metainfo/cn.yanzhou.Yanzhou.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/cn.yanzhou.Yanzhou.svg \
         usr/share/icons/hicolor/48x48/apps/cn.yanzhou.Yanzhou.png \
         usr/share/mime/packages/cn.yanzhou.Yanzhou.xml usr/share/man/man1/yanzhou.1.gz \
         usr/share/doc/yanzhou/copyright usr/share/doc/yanzhou/changelog.gz; do
  [ -e "$work/$f" ] || { echo "missing after install: $f"; exit 1; }
done
grep -q '^Name=砚舟$' "$work/usr/share/applications/cn.yanzhou.Yanzhou.desktop"
grep -q '^Categories=Office;WordProcessor;$' "$work/usr/share/applications/cn.yanzhou.Yanzhou.desktop"
# A file manager hands .ewd files over: the entry takes them, the MIME
# database knows the type.
grep -q '^Exec=yanzhou %F$' "$work/usr/share/applications/cn.yanzhou.Yanzhou.desktop"
grep -q '^MimeType=application/x-yanzhou-ewd;$' "$work/usr/share/applications/cn.yanzhou.Yanzhou.desktop"
if command -v update-mime-database > /dev/null; then
  cp -r "$work/usr/share/mime" "$work/mime"
  update-mime-database "$work/mime"
  grep -q '^application/x-yanzhou-ewd:\*\.ewd$' "$work/mime/globs" \
    || { echo "the MIME database does not map *.ewd"; cat "$work/mime/globs"; exit 1; }
fi
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$work/usr/share/applications/cn.yanzhou.Yanzhou.desktop"
fi

# --help and --version answer in Chinese without a display, and --help names
# every option the manual page describes.
help=$(env -i PATH=/usr/bin:/bin LANG=C "$work/usr/bin/yanzhou" --help)
for word in 用法 --data --verbose --help --version --export .ewd; do
  case "$help" in *"$word"*) ;; *) echo "--help does not mention $word: $help"; exit 1 ;; esac
  zcat "$work/usr/share/man/man1/yanzhou.1.gz" | grep -q -- "$(echo "$word" | sed 's/-/\\\\-/g')" \
    || { echo "the manual page does not mention $word"; exit 1; }
done
version=$(env -i PATH=/usr/bin:/bin "$work/usr/bin/yanzhou" --version)
echo "$version" | grep -q '^砚舟 [0-9]' || { echo "--version answered: $version"; exit 1; }

mkdir -p "$work/home"
# With its skin folder present the start asks nothing of the network: the
# test reaches no address beyond this machine.
mkdir -p "$work/home/.local/share/砚舟/砚舟/底图包"
run() {
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$work/home"
    setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups "$@"
  else
    "$@"
  fi
}
# Started as the desktop entry would, offscreen; it runs until stopped.
run env -i HOME="$work/home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen LANG=en_US.UTF-8 \
  timeout -s TERM 6 "$work/usr/bin/yanzhou" > "$work/run.log" 2>&1 || true

data="$work/home/.local/share/砚舟/砚舟"
for f in 书籍 备份 帮助文件.txt; do
  [ -e "$data/$f" ] || { echo "no $f in the user's data folder"; cat "$work/run.log"; exit 1; }
done
if [ -e "$work/usr/bin/砚舟" ]; then
  echo "the installed program wrote beside itself"
  exit 1
fi
echo "installed program ran; data in $data"
