#!/bin/sh
# Writes tests/gui/data/list_checks_two_columns.png again from the list painting test.
# Usage: tests/gui/test_list_golden.sh [build folder, default build/default]
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/default}
ZU_WRITE_GOLDEN=1 "$build/tests/gui/zu_gui_tests" \
    --gtest_filter='ListPainting.AListWithChecksInTwoColumnsMatchesItsGoldenPicture'
