# Sourced first by the Windows end-to-end scripts: the test is skipped (exit code 77) when Wine or
# makensis is missing.
for tool in wine wineserver makensis; do
  command -v "$tool" >/dev/null || {
    echo "SKIP: $tool is missing (scripts/setup.sh --windows installs it)"
    exit 77
  }
done
