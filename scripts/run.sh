#!/usr/bin/env bash
# Builds the deliverables, installs the plug-ins (VST3, CLAP) for this user and starts the standalone.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
# The presets (CMakePresets.json) are read from the source folder; the standalone starts from the
# caller's.
(
    cd "$root"
    cmake --preset release
    cmake --build --preset release --parallel "$(nproc)" --target VyraCorvessa_Standalone VyraCorvessa_VST3 VyraCorvessa_CLAP
)

artefacts="$root/build/src/targets/VyraCorvessa_artefacts/Release"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/VYRA CORVESSA.vst3"
cp -R "$artefacts/VST3/VYRA CORVESSA.vst3" "$HOME/.vst3/"
echo "Installed VST3: $HOME/.vst3/VYRA CORVESSA.vst3"

mkdir -p "$HOME/.clap"
cp "$root/build/src/targets/clap/CLAP/VYRA CORVESSA.clap" "$HOME/.clap/"
echo "Installed CLAP: $HOME/.clap/VYRA CORVESSA.clap"

app="$artefacts/Standalone/VYRA CORVESSA"
echo "Starting $app"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    echo "No display found: running on a virtual one (xvfb-run)."
    exec xvfb-run -a "$app"
fi
exec "$app"
