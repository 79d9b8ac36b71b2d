#!/usr/bin/env bash
# Builds Emblo (installing what it needs) and runs the whole test suite through CTest, headless.
# Usage: scripts/test.sh [cmake-option...]   e.g. -DEMBLO_WERROR=ON, as CI runs it
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" "$root/build" "$@"
export QT_QPA_PLATFORM=offscreen
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
