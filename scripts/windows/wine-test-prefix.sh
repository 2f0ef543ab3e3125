#!/bin/sh
# Runs a test program under Wine in the prefix ctest lent the test (test-windows.sh names them in
# a resource file: a prefix is a whole Windows of its own, registry included, so tests that each
# hold one never meet in the game's registry key). Without a lent prefix: Wine's WINEPREFIX.
#   CTEST_RESOURCE_GROUP_0_WINEPREFIX=id:<folder name>,slots:1, under BRIKKON_WINE_PREFIXES
if [ -n "${CTEST_RESOURCE_GROUP_0_WINEPREFIX:-}" ] && [ -n "${BRIKKON_WINE_PREFIXES:-}" ]; then
  id=${CTEST_RESOURCE_GROUP_0_WINEPREFIX#id:}
  WINEPREFIX=$BRIKKON_WINE_PREFIXES/${id%%,*}
  export WINEPREFIX
fi
exec wine "$@"
