#!/usr/bin/env bash
# The code with worker threads under ThreadSanitizer: the core and application tests, which start, restart,
# cancel and end folder reads and exit from inside them. Fails on the first report.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset tsan ${OVREL_WERROR:+-DOVREL_WERROR=$OVREL_WERROR} >/dev/null
cmake --build --preset tsan --target core_tests app_tests
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1}
for tests in core_tests app_tests; do
  echo "== $tests under ThreadSanitizer"
  "build/tsan/tests/$tests" --gtest_brief=1
done
