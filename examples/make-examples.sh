#!/usr/bin/env bash
# Writes the bundled measurement files with `dar4410 simulate`, from the fibre models
# below. Usage: examples/make-examples.sh [DAR4410 [DIRECTORY]]
# (defaults: build/default/tools/dar4410, this directory).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=${1:-$here/../build/default/tools/dar4410}
out=${2:-$here}

"$tool" simulate -o "$out/smf-25km.json" \
  --description "Standard single-mode fibre (G.652.D), 25 km" \
  --lambda0 1312 --slope 0.088 --length 25 --wavelengths 1310,1490,1550,1625 \
  --fibre-id "SMF-25-A07" --cable "Simulated cable A, 48 fibres" --date 2026-03-14 \
  --instrument "dar4410 simulate" --temperature 20 --category G.652.D

"$tool" simulate -o "$out/nzdsf-50km.json" \
  --description "Non-zero dispersion-shifted fibre (G.655), 50 km" \
  --lambda0 1470 --slope 0.065 --length 50 --group-index 1.4700 \
  --wavelengths 1310,1490,1550,1625 --graph dispersion --category G.655.D

"$tool" simulate -o "$out/smf-40km-1490-off.json" \
  --description "Standard single-mode fibre, 40 km, 1490 nm taking no part" \
  --lambda0 1314 --slope 0.086 --length 40 --wavelengths 1310,1490,1550,1625 \
  --takes-part 1,0,1,1

# A cut-off shifted fibre whose zero-dispersion wavelength lies at 1302 nm, within the
# marker resolution of a lower bound there (limits/examples/customer-limits.json: marginal).
"$tool" simulate -o "$out/g654-80km.json" \
  --description "Cut-off shifted fibre (G.654), 80 km" \
  --lambda0 1302.05 --slope 0.084 --length 80 --group-index 1.4640 \
  --wavelengths 1310,1490,1550,1625 --fibre-id "G654-80-S12" --category G.654.D

"$tool" simulate -o "$out/attenuation-smf.json" --measure sa \
  --description "Spectral attenuation, low-water-peak single-mode fibre" \
  --sa-wavelengths 1310,1383,1550,1625 --sa-from 1260 --sa-to 1650 --sa-step 5
