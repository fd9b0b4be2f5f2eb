# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
# The front door: `make run` and `make test` do all the set-up on a fresh
# Debian 12 machine (packages, configure, build), then run.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=
# Line tables only (-g1) in the build the tests run, as in the sanitizer one:
# a failure still points to its file and line, and the full debug information
# made a third of the compile time on two cores. `make deb` keeps Debian's -g.
PLAIN_FLAGS := "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"

# What building and running the programs needs.
PACKAGES := cmake make g++ pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev \
            fonts-dejavu-core qt6-translations-l10n gettext
# What the tests add: the test framework, the real programs that read our
# files and write the files we read, the end-to-end desktop checks, and the
# tools a distribution checks a package with.
TEST_PACKAGES := libgtest-dev libgmock-dev xvfb xauth x11-utils python3 python3-dbfread python3-vobject gdal-bin \
                 xdotool x11-xserver-utils openbox clang-format desktop-file-utils appstream libxml2-utils shared-mime-info \
                 man-db groff-base bash-completion reuse dpkg-dev lintian locales
# Only for `make fuzz`, `make bench` and `make deb`.
FUZZ_PACKAGES  := clang libclang-rt-14-dev
BENCH_PACKAGES := libbenchmark-dev time
DEB_PACKAGES   := dpkg-dev lintian

.PHONY: all deps test-deps build build-tests run test test-asan fuzz bench deb clean format format-check \
        licence-check update-po

all: build

deps:
	@./tools/ensure-packages $(PACKAGES)

test-deps:
	@./tools/ensure-packages $(PACKAGES) $(TEST_PACKAGES)

# A first configure for `make run` leaves the tests out, so that a newcomer's
# first window needs neither the test packages nor their build.
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DBUILD_TESTING=OFF $(PLAIN_FLAGS) $(CMAKE_ARGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target programs

build-tests: test-deps
	cmake -S . -B $(BUILD) -DBUILD_TESTING=ON -DMORVIL_BENCH=ON $(PLAIN_FLAGS) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@./tools/run-desktop $(BUILD)

test: build-tests format-check licence-check
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
# Line tables only (-g1): the reports keep their files and lines, and the build
# on two cores is the better part of a minute shorter.
test-asan: test-deps
	cmake -S . -B $(ASAN_BUILD) -DMORVIL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG=-g1 $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

FUZZ_SECONDS ?= 60
fuzz:
	@./tools/ensure-packages $(PACKAGES) $(TEST_PACKAGES) $(FUZZ_PACKAGES)
	CXX=clang++ cmake -S . -B build-fuzz -DMORVIL_FUZZ=ON -DMORVIL_GUI=OFF -DBUILD_TESTING=OFF \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)
	./fuzz/run-all build-fuzz $(FUZZ_SECONDS)

bench:
	@./tools/ensure-packages $(PACKAGES) $(BENCH_PACKAGES)
	cmake -S . -B build-bench -DMORVIL_BENCH=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)
	./bench/run-all build-bench

# The two Debian packages (cpack), built with Debian's own flags (fortify,
# stack protector, relro, bindnow, PIE) and checked by lintian:
# build-deb/morvil-cli_VERSION_ARCH.deb and build-deb/morvil_VERSION_ARCH.deb.
deb:
	@./tools/ensure-packages $(PACKAGES) $(DEB_PACKAGES)
	eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)" && \
	cmake -S . -B build-deb -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_CXX_FLAGS="$$CXXFLAGS $$CPPFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$$LDFLAGS" $(CMAKE_ARGS)
	cmake --build build-deb -j $(JOBS)
	rm -f build-deb/*.deb
	cd build-deb && cpack -G DEB
	lintian --pedantic --info --fail-on error,warning,pedantic build-deb/*.deb | tee build-deb/lintian.txt
	@! grep hardening build-deb/lintian.txt

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Every file says under which licence it is, as `reuse lint` checks.
licence-check: test-deps
	@reuse lint -q || reuse lint

format-check:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz build-bench build-deb
