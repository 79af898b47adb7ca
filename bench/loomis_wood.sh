#!/usr/bin/env bash
# Whole-process Loomis-Wood diagram of a 3,000,000-point scan (big.dat, 0.05 MHz spacing) on a
# 300 x 300 canvas: `mwbench-cli loomis-wood` (read, cut into cells, colour, write a PNG)
# against the same picture built with numpy (the scan read by numpy.loadtxt, and by
# pandas.read_csv as a faster reader; strided reshape + mean over the cells; the same colour
# rule; a PNG written with zlib). Width and skip 480 MHz: 9600 points a row in 300 cells of
# 32 points, 300 rows of 1 pixel covering 2.88M points. The pictures are compared pixel for
# pixel once before timing. Medians of REPS runs; wall-clock and CPU (user + sys) time.
#
# Usage: bench/loomis_wood.sh            (env: MW_CLI, MW_BENCH_DATA, REPS, PEER_REPS)
set -euo pipefail

DEFAULT_REPS=7
source "$(dirname "$0")/bench_common.sh"
need_data big.dat
BIG=$DATA/big.dat
ARGS=(--maxlines 3000001 --width 480 --skip 480 --amplitude 2 --pixel-height 1
      --max-width 300 --max-height 300)

cat >"$TMP/peer.py" <<'PY'
import sys, zlib, struct
import numpy as np

reader, path, out = sys.argv[1], sys.argv[2], sys.argv[3]
W = S = 480.0; O = 0.0; A = 2.0; pw, ph, maxw, maxh = 1, 1, 300, 300
if reader == "pandas":
    import pandas as pd
    a = pd.read_csv(path, sep=r"\s+", header=None, skiprows=1, engine="c").to_numpy()
else:
    a = np.loadtxt(path, skiprows=1)
x, y = a[:, 0], np.ascontiguousarray(a[:, 1])
n, dx = len(y), x[1] - x[0]
def points(mhz):  # whole MHz to points; a quotient within 1e-6 of a whole number is that number
    q = np.trunc(mhz) / dx
    r = round(q)
    return int(r) if abs(q - r) <= 1e-6 * max(1.0, abs(r)) else int(np.trunc(q))
Wp, Sp, Op = points(W), points(S), points(O)
p = Wp // (maxw * pw) if Wp > maxw * pw else 1
C = Wp // p
R = min(int(np.ceil(n / (C + Sp))), maxh * ph)
# Cells: rows Sp points apart, C cells of p points; a cell reaching within one point of the
# end (s + p + 1 >= n) and the rest of its row are not drawn.
s = Op + np.arange(R)[:, None] * Sp + np.arange(C)[None, :] * p
drawn = np.cumprod(s + p + 1 < n, axis=1).astype(bool)
need = Op + (R - 1) * Sp + C * p  # cells past the end are padded, then left undrawn
yy = y if need <= n else np.concatenate([y, np.zeros(need - n)])
cells = np.lib.stride_tricks.as_strided(yy[Op:], shape=(R, C, p), strides=(Sp * 8, p * 8, 8),
                                        writeable=False)
v = 256.0 * cells.mean(axis=2) / np.trunc(A)
img = np.zeros((R, C, 3), np.uint8)
img[:, :, 0] = np.where(v > 0, np.minimum(v, 255), 0).astype(np.uint8)
img[:, :, 2] = np.where(v < 0, np.minimum(-v, 255), 0).astype(np.uint8)
img[~drawn] = 255
img = np.repeat(np.repeat(img, ph, axis=0), pw, axis=1)
h, w = img.shape[:2]
raw = np.concatenate([np.zeros((h, 1), np.uint8), img.reshape(h, w * 3)], axis=1).tobytes()
def chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
with open(out, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))
PY

# Decodes an 8-bit RGB PNG (any row filters) to raw bytes, for the one-off comparison.
cat >"$TMP/same.py" <<'PY'
import sys, zlib, struct
def rgb(path):
    d = open(path, "rb").read(); i = 8; idat = b""
    while i < len(d):
        (ln,), t = struct.unpack(">I", d[i:i+4]), d[i+4:i+8]
        if t == b"IHDR": w, h = struct.unpack(">II", d[i+8:i+16])
        if t == b"IDAT": idat += d[i+8:i+8+ln]
        i += 12 + ln
    raw, out, prev, st = zlib.decompress(idat), bytearray(), bytearray(w * 3), w * 3
    for r in range(h):
        f, line = raw[r*(st+1)], bytearray(raw[r*(st+1)+1:(r+1)*(st+1)])
        for k in range(st):
            a = line[k-3] if k >= 3 else 0; b = prev[k]; c = prev[k-3] if k >= 3 else 0
            if f == 1: line[k] = (line[k] + a) & 255
            elif f == 2: line[k] = (line[k] + b) & 255
            elif f == 3: line[k] = (line[k] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[k] = (line[k] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line; prev = line
    return w, h, bytes(out)
a, b = rgb(sys.argv[1]), rgb(sys.argv[2])
print("pictures: %dx%d and %dx%d, %s" % (a[0], a[1], b[0], b[1],
      "identical" if a == b else "DIFFERENT"))
sys.exit(0 if a == b else 1)
PY

"$CLI" loomis-wood "$BIG" "${ARGS[@]}" -o "$TMP/mw.png"
$PY "$TMP/peer.py" pandas "$BIG" "$TMP/np.png"
$PY "$TMP/same.py" "$TMP/mw.png" "$TMP/np.png"

read -r cli_wall cli_cpu < <(timed "$REPS" "$CLI" loomis-wood "$BIG" "${ARGS[@]}" -o "$TMP/mw.png")
read -r pd_wall pd_cpu < <(timed "$PEER_REPS" $PY "$TMP/peer.py" pandas "$BIG" "$TMP/np.png")
read -r np_wall np_cpu < <(timed "$PEER_REPS" $PY "$TMP/peer.py" numpy "$BIG" "$TMP/np.png")

printf '%-52s wall %6.3f s  cpu %6.3f s\n' "mwbench-cli loomis-wood (whole process)" \
  "$cli_wall" "$cli_cpu"
printf '%-52s wall %6.3f s  cpu %6.3f s   ratio wall %.1fx  cpu %.1fx\n' \
  "pandas.read_csv + numpy reshape/mean (whole process)" "$pd_wall" "$pd_cpu" \
  "$(ratio "$pd_wall" "$cli_wall")" "$(ratio "$pd_cpu" "$cli_cpu")"
printf '%-52s wall %6.3f s  cpu %6.3f s   ratio wall %.1fx  cpu %.1fx\n' \
  "numpy.loadtxt + numpy reshape/mean (whole process)" "$np_wall" "$np_cpu" \
  "$(ratio "$np_wall" "$cli_wall")" "$(ratio "$np_cpu" "$cli_cpu")"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
