# Sourced: the sanitizer settings for everything that runs from the sanitized build (build-asan):
# the tests, the fuzz target, and what the build itself runs (the template generator, the test
# listing). Any report ends the program with a failure.
r48_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$r48_root/tests/sanitizers/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
unset r48_root
