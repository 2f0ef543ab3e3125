# Sourced first by the Windows end-to-end scripts: the test is skipped (exit code 77) when Wine or
# makensis is missing.
for tool in wine wineserver makensis; do
  command -v "$tool" >/dev/null || {
    echo "SKIP: $tool is missing (scripts/setup.sh --windows installs it)"
    exit 77
  }
done

# In a 64-bit prefix, `wine` in the sourcing script runs Wine's own 64-bit tools (reg, taskkill,
# cmd), as a 64-bit Windows' own command line does: Debian's `wine` starts the 32-bit ones once
# Wine's 32-bit part is installed (the installer needs it), and those see the registry's 32-bit
# view and cannot tell a 64-bit program's processes by name. Programs still run as they are built.
use_64bit_wine_tools() {
  local loader
  loader=$(command -v wine64 || echo /usr/lib/wine/wine64)
  if [[ -x "$loader" ]]; then
    eval "wine() { \"$loader\" \"\$@\"; }"
  fi
}
