#!/usr/bin/env bash
# Does an Ardour session keep KELU's settings? Loads "Drum Glue" from Ardour's preset list (it
# must read as unmodified there), sets Mix 80 % and Output -1 dB, renders, saves, reopens (in
# the same process and in a fresh one), reads the controls back and renders again; the renders
# must match sample for sample. Also checks where Ardour files the plug-in (its category).
#
#   tests/hosts/ardour-roundtrip.sh PATH/TO/KELU.vst3 [PATH/TO/KELU.lv2]
#
# Runs headless (ardour7-lua, "None (Dummy)" backend) with a temporary HOME, so nothing of
# the user's Ardour setup is read or changed. KEEP=1 keeps the temporary folder.
# Ardour 7's Lua cannot import a file without the editor, so the audio is a take recorded
# from the Dummy backend's built-in generator (see ardour-roundtrip.lua).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
vst3=${1:?usage: $0 PATH/TO/KELU.vst3 [PATH/TO/KELU.lv2]}
lv2=${2:-}
lv2_uri=${KELU_LV2_URI:-https://tarnwickaudio.com/plugins/kelu}

lua_tool=$(command -v ardour7-lua || command -v ardour8-lua || true)
if [[ -z $lua_tool ]]; then
    echo "skipping: Ardour is not installed (no ardour7-lua)"
    exit 0
fi
# The wrapper script knows Ardour's library folder; the VST3 scanner lives there too.
libdir=$(sed -n 's/^export LD_LIBRARY_PATH=\([^$:]*\).*/\1/p' "$lua_tool")
scanner=${libdir:-/usr/lib/ardour7}/ardour-vst3-scanner
[[ -x $scanner ]] || { echo "FAIL: no ardour-vst3-scanner beside $lua_tool"; exit 1; }
[[ -f $vst3/Contents/x86_64-linux/KELU.so ]] || { echo "FAIL: $vst3 is not a built KELU.vst3"; exit 1; }
[[ -z $lv2 || -f $lv2/manifest.ttl ]] || { echo "FAIL: $lv2 is not an LV2 bundle"; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/kelu-ardour.XXXXXX")
if [[ ${KEEP:-0} == 1 ]]; then echo "keeping $tmp"; else trap 'rm -rf "$tmp"' EXIT; fi

# A private HOME: Ardour's config, plug-in cache and plug-in folders all live under it.
export HOME=$tmp/home
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME VST3_PATH
export LV2_PATH=$HOME/.lv2
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
# The LV2 core bundle (lv2core), where Ardour learns the plug-in classes it files LV2s under, as it
# would find it on the default LV2 path.
lv2_core=0
for dir in /usr/lib/lv2 /usr/local/lib/lv2 "/usr/lib/$(uname -m)-linux-gnu/lv2"; do
    if [[ -f $dir/core.lv2/lv2core.ttl ]]; then
        mkdir -p "$tmp/lv2core"
        ln -s "$dir/core.lv2" "$tmp/lv2core/core.lv2"
        LV2_PATH=$LV2_PATH:$tmp/lv2core
        lv2_core=1
        break
    fi
done

# run_one TYPE PLUGIN-ID: both Lua phases, then the checks.
run_one() {
    local type=$1 id=$2 dir=$tmp/$1 start=$SECONDS mode attempt finished
    # Headless Ardour 7.3 itself now and then dies in its own threads (seen without any plug-in
    # too), so a run whose phases do not finish is tried once more before it counts as failed.
    for attempt in 1 2; do
        rm -rf "$dir"
        mkdir -p "$dir"
        finished=1
        for mode in create reload; do
            if ! timeout 300 "$lua_tool" "$here/ardour-roundtrip.lua" "$mode" "$dir/session" "$type" "$id" \
                    > "$dir/$mode.log" 2>&1 || ! grep -q "^@@ done $mode" "$dir/$mode.log"; then
                echo "$type: Ardour session $mode phase did not finish (attempt $attempt); its log ends:"
                tail -n 20 "$dir/$mode.log" | sed 's/^/    /'
                # Said loudly, so that a crash a second attempt gets past is still seen.
                if grep -q -E "double free|corrupted|free\(\)|Segmentation|SIGSEGV|Aborted" "$dir/$mode.log"; then
                    echo "CRASH: $type: Ardour died with a memory error in the $mode phase (attempt $attempt)"
                fi
                finished=0
                break
            fi
        done
        [[ $finished == 1 ]] && break
    done
    if [[ $finished != 1 ]]; then
        echo "FAIL: $type: Ardour did not get through the session twice"
        return 1
    fi
    [[ $attempt == 1 ]] || echo "NOTE: $type: the session needed $attempt attempts"
    echo "$type: Ardour phases took $((SECONDS - start)) s"
    grep -h "^@@ " "$dir/create.log" "$dir/reload.log" | grep -v "^@@ \(render\.\|marker\|done\)" | awk '!seen[$0]++' | sed "s/^@@ /    /"
    python3 - "$type" "$lv2_core" "$dir/create.log" "$dir/reload.log" <<'EOF'
import struct, sys
from array import array

kind, lv2_core, logs = sys.argv[1], sys.argv[2] == "1", sys.argv[3:]

facts, every = {}, {}
for log in logs:
    for line in open(log):
        if line.startswith("@@ "):
            key, _, value = line[3:].strip().partition(" ")
            facts[key] = value
            every.setdefault(key, []).append(value)

def read_mono_float(path):
    """Samples of the 32-bit float mono WAV Ardour records."""
    data = open(path, "rb").read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", path
    pos, fmt = 12, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        chunk = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            code, channels, _, _, _, bits = struct.unpack("<HHIIHH", chunk[:16])
            if code == 0xFFFE:
                code = struct.unpack("<H", chunk[24:26])[0]
            fmt = (code, channels, bits)
        elif tag == b"data":
            if fmt != (3, 1, 32):
                raise SystemExit(f"FAIL: {kind}: {path} is not mono float ({fmt})")
            return array("f", chunk[:len(chunk) // 4 * 4])
        pos += 8 + size + (size & 1)
    raise SystemExit(f"FAIL: {kind}: no audio in {path}")

renders = {name: [read_mono_float(facts[f"render.{name}.{c}"]) for c in (0, 1)]
           for name in ("plain", "A1", "A2", "B", "C")}
length = min(len(ch) for chans in renders.values() for ch in chans)  # takes end a block apart

def max_diff(x, y):
    return max(max(abs(a - b) for a, b in zip(x[c][:length], y[c][:length])) for c in (0, 1))

failures = 0
def check(ok, text):
    global failures
    failures += not ok
    print(f"{'PASS' if ok else 'FAIL'}: {kind}: {text}")

# Ardour's preset list shows "*" after a preset's name once it counts a parameter as changed
# since the preset was loaded: never for the preset alone, always after the host's edits.
loaded, edited = every.get("preset.modified", []), every.get("edited.modified", [])
check(len(loaded) == 3 and set(loaded) == {"0"},
      f"a preset chosen from Ardour's list reads as unmodified there (changed-since-preset flags {loaded})")
check(len(edited) == 2 and set(edited) == {"1"},
      f"Mix/Output set by the host read as modified there (changed-since-preset flags {edited})")

category = facts.get("category", "''").strip("'")
if kind == "VST3":
    check("Dynamics" in category.split("|"), f"Ardour files the plug-in under '{category}'")
elif lv2_core:
    check(category in ("Dynamics Plugin", "Distortion Plugin", "Modulator Plugin"),
          f"Ardour files the plug-in under '{category}'")
else:
    print(f"NOTE: {kind}: no LV2 core bundle (lv2core) found; Ardour files the plug-in under '{category}'")

check(length >= 96000, f"renders hold {length} samples")
peak = max(abs(v) for v in renders["A1"][0][:length])
check(peak > 0.01, f"render carries signal (peak {peak:.3f})")
# Two takes of one unchanged setting are identical; anything else makes the checks moot.
noise = max_diff(renders["A1"], renders["A2"])
check(noise == 0, f"repeated render is identical (max diff {noise:.3g})")
edit = max_diff(renders["A1"], renders["plain"])
check(edit > 1e-3, f"Mix/Output edits change the render (max diff {edit:.3g})")

for name, tag, how in (("B", "reloaded", "close_session + load_session"), ("C", "reopened", "fresh process")):
    to_edited, to_plain = max_diff(renders[name], renders["A1"]), max_diff(renders[name], renders["plain"])
    equals = "the edited render" if to_edited == 0 else 'plain "Drum Glue"' if to_plain == 0 else "neither"
    check(to_edited == 0, f"{how}: render equals the edited one (max diff {to_edited:.3g}; "
                          f"vs plain preset {to_plain:.3g}; equals {equals})")
    for param, want, tol in (("Mix", 80.0, 0.05), ("Output", -1.0, 0.01)):
        for where in ("control", "plugin"):
            key = f"{tag}.{param}.{where}"
            if where == "plugin" and key not in facts:
                continue  # LV2 properties have no separate plug-in value
            got = float(facts.get(key, "nan"))
            text = f"{how}: Ardour's {where} reads {param} {got:g} (set {want:g})"
            if kind == "LV2":
                # Ardour 7.3 shows an LV2 property only as the host last set it; JUCE's LV2
                # does not announce its values, so after a load the control is not the plug-in's.
                print(f"NOTE: {kind}: {text}")
            else:
                check(abs(got - want) <= tol, text)

sys.exit(1 if failures else 0)
EOF
}

status=0
cp -a "$vst3" "$HOME/.vst3/KELU.vst3"
# Headless Ardour only loads VST3s that the scanner has put in its cache.
LD_LIBRARY_PATH=$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} "$scanner" -q -f "$HOME/.vst3/KELU.vst3" \
    || { echo "FAIL: ardour-vst3-scanner rejected the bundle"; exit 1; }
run_one VST3 KELU || status=1

if [[ -n $lv2 ]]; then
    cp -a "$lv2" "$HOME/.lv2/KELU.lv2"
    run_one LV2 "$lv2_uri" || status=1
fi

if [[ $status == 0 ]]; then echo "PASS: Ardour round trip keeps every edit"; else echo "FAIL: Ardour round trip lost settings"; fi
exit $status
