# The front door: `make run` and `make test` do all the set-up on a fresh
# Debian 12 machine (packages, configure, build), then run.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

# What building, testing and the end-to-end desktop checks need.
PACKAGES := cmake make g++ pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev \
            libgtest-dev libgmock-dev xvfb xauth x11-utils python3 python3-dbfread gdal-bin xdotool \
            fonts-dejavu-core clang-format \
            qt6-translations-l10n
# Only for `make fuzz` and `make bench`.
FUZZ_PACKAGES  := clang libclang-rt-14-dev
BENCH_PACKAGES := libbenchmark-dev time

.PHONY: all deps build run test test-asan fuzz bench clean format format-check

all: build

deps:
	@./tools/ensure-packages $(PACKAGES)

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@./tools/run-desktop $(BUILD)

test: build format-check
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DMORVIL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

FUZZ_SECONDS ?= 60
fuzz:
	@./tools/ensure-packages $(PACKAGES) $(FUZZ_PACKAGES)
	CXX=clang++ cmake -S . -B build-fuzz -DMORVIL_FUZZ=ON -DMORVIL_GUI=OFF -DMORVIL_TESTS=OFF \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)
	./fuzz/run-all build-fuzz $(FUZZ_SECONDS)

bench:
	@./tools/ensure-packages $(PACKAGES) $(BENCH_PACKAGES)
	cmake -S . -B build-bench -DMORVIL_BENCH=ON -DMORVIL_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)
	./bench/run-all build-bench

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz build-bench
