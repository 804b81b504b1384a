#!/usr/bin/env bash
# Peak memory of wendelo-compose on small files that declare huge pictures, and on pictures just
# within the budget for a picture held whole. Usage: bench/compose/hostile-memory.sh [BUILD_DIR]
# Needs python3 (to write the files) and /usr/bin/time.
set -euo pipefail
cd "$(dirname "$0")/../.."
BIN=${1:-build}/bin/wendelo-compose
[[ -x $BIN ]] || { echo "missing $BIN: build wendelo-compose" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

python3 - "$WORK" <<'PY'
import struct, sys, zlib
out = sys.argv[1] + "/"
def chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
def png(name, w, h, pixel, colour_type):
    c = zlib.compressobj(9)
    row = b"\0" + pixel * w
    data = b"".join([c.compress(row) for _ in range(h)] + [c.flush()])
    open(out + name, "wb").write(b"\x89PNG\r\n\x1a\n" +
        chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0)) +
        chunk(b"IDAT", data) + chunk(b"IEND", b""))
def bmp(w, h, bits, compression, palette, pixels):
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, compression, len(pixels), 2835, 2835,
                       len(palette) // 4, 0)
    off = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", off + len(pixels), 0, 0, off) + info + palette + pixels
# 35 bytes: a 16000 x 16000 logical screen holding a 1 x 1 frame
open(out + "screen.gif", "wb").write(
    b"GIF89a" + struct.pack("<HHBBB", 16000, 16000, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff" +
    b"\x2c" + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\x00\x3b")
png("zeros.png", 16000, 16000, b"\0\0\0\0", 6)  # 1 MB of RGBA zeros
rle = b"\0\0" * 15999 + b"\0\1" + b"\0" * 1000000  # 1 MB of RLE8 codes ending every row
open(out + "rle.bmp", "wb").write(bmp(16000, 16000, 8, 1, b"\0\0\0\0\xff\xff\xff\0", rle))
png("rgba4500.png", 4500, 4500, b"\xc8\x64\x32\x80", 6)  # 81 MB decoded, within the budget
big = bmp(4500, 4600, 32, 0, b"", b"\x0a\x14\x1e\0" * (4500 * 4600))  # 83 MB decoded
open(out + "big32.bmp", "wb").write(big)
head = bytearray(3444)
for i in range(3):  # text items far outside the leaf
    struct.pack_into("<i", head, i * 800, 100000)
open(out + "big.cal", "wb").write(bytes(head) + struct.pack("<I", len(big)) + big)
PY

run() { # label, then wendelo-compose arguments
  local label=$1
  shift
  local result
  result=$(QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%M" -o "$WORK/t" "$BIN" "$@" \
    "$WORK/out.bmp" --desktop 3840x2160 2>/dev/null | head -1 || true)
  printf "  %-44s %8.1f MB  %s\n" "$label" "$(awk 'END {print $1 / 1024}' "$WORK/t")" "$result"
}
echo "peak resident memory, 3840x2160 desktop:"
run "GIF, 35 bytes, 16000 x 16000 screen" "$WORK/screen.gif"
run "PNG, 1 MB, RGBA 16000 x 16000 zeros" "$WORK/zeros.png"
run "BMP, 1 MB, RLE8 claiming 16000 x 16000" "$WORK/rle.bmp"
run "PNG, RGBA 4500 x 4500" "$WORK/rgba4500.png"
run "PNG, RGBA 4500 x 4500, centred (held whole)" "$WORK/rgba4500.png" --position 5
run "BMP, 32 bits 4500 x 4600" "$WORK/big32.bmp"
run "BMP, 32 bits 4500 x 4600, calendar the same" "$WORK/big32.bmp" --calendar "$WORK/big.cal"
