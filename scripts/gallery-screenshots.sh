#!/bin/sh
# The gallery's pages as docs/ shows them: a scene pack of our own making
# (a 160-column iCE piece with its SAUCE record, a PNG, a FILE_ID.DIZ, a
# program) and the bundled art made into one gallery, then the front page,
# the pack's page and a piece's page photographed by headless Chromium.
# Usage: scripts/gallery-screenshots.sh [MURVEX]   (default build/murvex/murvex)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
murvex=$(realpath "${1:-$root/build/murvex/murvex}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 - <<'PY'
import struct, zipfile
def sauce(size, title, author, group, date, cols, flags, comments):
    s = b"COMNT" + b"".join(c.ljust(64).encode() for c in comments) if comments else b""
    s += b"SAUCE00" + title.ljust(35).encode() + author.ljust(20).encode()
    s += group.ljust(20).encode() + date.encode()
    s += struct.pack("<IBBHHHHBB", size, 1, 1, cols, 13, 0, 0, len(comments), flags)
    return b"\x1a" + s + b"IBM VGA".ljust(22, b"\0")
rows = []
for y in range(12):
    line = b""
    for x in range(160):
        c = (x // 10 + y) % 8
        line += b"\x1b[0;%s3%d;%dm%c" % (b"5;" if (x + y) % 7 == 0 else b"", (c + 3) % 8, 40 + c,
                                          b"\xdb\xb2\xb1\xb0"[(x + y) % 4])
    rows.append(line + b"\x1b[0m")  # a full row wraps by itself
wide = b"".join(rows) + b"\x1b[1;37;45m  ARCADIA  WIDE SCREEN  \x1b[0m\r\n"
wide += sauce(len(wide), "Wide Screen", "Quillon", "Arcadia", "20180704", 160, 1,
              ["drawn for a screen twice as wide", "colours as iCE shows them"])
diz = b"\x1b[1;36m\xc9" + b"\xcd" * 30 + b"\xbb\r\n\xba\x1b[33m   ARCADIA ART PACK 2018     \x1b[36m\xba\r\n\xc8" + b"\xcd" * 30 + b"\xbc\r\n"
z = zipfile.ZipFile("arcadia-2018.zip", "w", zipfile.ZIP_DEFLATED)
# Dated as the pack was released, not as the script runs.
for name, data in (("Wide Screen.ans", wide), ("FILE_ID.DIZ", diz)):
    z.writestr(zipfile.ZipInfo(name, (2018, 7, 4, 20, 18, 0)), data, zipfile.ZIP_DEFLATED)
z.close()
PY
printf '\033[1;33;44m  VORKADELIC  \033[0m\r\n' > logo.vrk
"$murvex" --export logo.png --scale 2 logo.vrk
python3 -c "
import zipfile
z = zipfile.ZipFile('arcadia-2018.zip', 'a')
when = (2018, 7, 4, 20, 18, 0)
z.writestr(zipfile.ZipInfo('Arcadia logo.png', when), open('logo.png', 'rb').read())
z.writestr(zipfile.ZipInfo('INSTALL.COM', when), b'MZ not a picture')
z.close()"
"$murvex" --gallery site arcadia-2018.zip
"$murvex" --gallery site "$root/art"
shot() {
  timeout 120 chromium --headless --no-sandbox --disable-gpu --user-data-dir=profile \
    --hide-scrollbars --window-size="$2" --screenshot="$root/docs/$3" "file://$work/site/$1" \
    >/dev/null 2>&1
}
shot index.html 1000,700 gallery-front.png
shot arcadia-2018_zip/index.html 1000,800 gallery-pack.png
shot arcadia-2018_zip/piece/wide_screen_ans.html 1000,900 gallery-piece.png
shot arcadia-2018_zip/piece/wide_screen_ans.html 390,800 gallery-piece-phone.png
