#!/usr/bin/env bash
# Builds and runs the tests under the sanitizers, with clang, as Debug builds (-O1): the
# framework's and our assertions are compiled in, and every failed one fails the test that
# was running (tests/support/Assertions.h) or, after the tests, the run:
# - AddressSanitizer and UndefinedBehaviorSanitizer: the engine and processor tests
#   (kelu_tests, without the allocation counter, which replaces malloc), in the fuzz targets'
#   build folder (build-fuzz), which is built with the same sanitizers, so the framework
#   compiles once for both;
# - ThreadSanitizer: the test of the processor under an audio thread, a host thread and the
#   message thread at once (kelu_thread_tests), in build-tsan.
# Any report fails the run. KELU_SANITIZE_JOBS=address or =thread runs one of the two.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${KELU_SANITIZE_JOBS:-address thread}"
fuzz_dir="${KELU_FUZZ_BUILD_DIR:-build-fuzz}"
tsan_dir="${KELU_TSAN_BUILD_DIR:-build-tsan}"

# build DIR TARGET CMAKE-OPTION...: configures DIR with clang and the options
# (scripts/configure-clang.sh), builds TARGET.
build() {
    local dir="$1" target="$2"
    shift 2
    scripts/configure-clang.sh "$dir" "$@"
    cmake --build "$dir" --target "$target"
}

# checked COMMAND...: runs a test binary; fails if it fails or if it printed a failed assertion
# or leaked objects after its tests had ended (static destruction, the leak detector).
checked() {
    local log
    log="$(mktemp)"
    local status=0
    "$@" 2>&1 | tee "$log" || status=$?
    if grep -E "JUCE Assertion failure|Leaked objects detected" "$log" >/dev/null; then
        echo "sanitize: a failed assertion or a leak was reported (above)" >&2
        status=1
    fi
    rm -f "$log"
    return "$status"
}

for job in $jobs; do
    case "$job" in
    address)
        echo "AddressSanitizer + UndefinedBehaviorSanitizer: kelu_tests"
        build "$fuzz_dir" kelu_tests -DKELU_FUZZ=ON
        # All but the loudness check of the 62 factory presets: it takes minutes under the
        # sanitizers and adds little to the chain's robustness tests over settings, rates, block
        # sizes and layouts, which run here, and to the fuzzers.
        # KELU_ASAN_OPTIONS replaces the options, e.g. detect_leaks=0 where ptrace is not allowed.
        ASAN_OPTIONS="${KELU_ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
            checked "$fuzz_dir/tests/kelu_tests" --gtest_brief=1 \
            --gtest_filter=-FactoryPresets.RenderCleanlyWithinTheirCeilingAndLoudness
        ;;
    thread)
        echo "ThreadSanitizer: kelu_thread_tests"
        build "$tsan_dir" kelu_thread_tests -DKELU_SANITIZE=thread
        # Without address randomisation: this clang's ThreadSanitizer cannot map its shadow
        # memory on kernels that randomise more address bits than it expects.
        TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
            checked setarch "$(uname -m)" -R "$tsan_dir/tests/kelu_thread_tests" --gtest_brief=1
        ;;
    *)
        echo "sanitize: unknown job '$job' (address or thread)" >&2
        exit 2
        ;;
    esac
done
echo "Sanitizers: no report"
