# Thin driver: packages, then CMake. `make run` plays, `make check` tests.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 2)
FUZZ_BUILD ?= build-fuzz
WEB_BUILD ?= build-web
FUZZ_SECONDS ?= 600
WINDOWS_BUILD ?= build-windows

# The targets share the native build folder (the cross builds take their
# tools from it), so they run one after another; each builds in parallel.
.NOTPARALLEL:
# CMake's own makes say nothing of the folders they enter.
MAKEFLAGS += --no-print-directory

.PHONY: setup build build-asan web windows run check bench fuzz screenshots package package-chroot clean

# Each target installs the package groups it needs (scripts/setup.sh); this
# one installs them all.
setup:
	@scripts/setup.sh

# WERROR=ON builds with warnings as errors, as CI does (.ci/run); without
# it a folder is built with warnings as warnings, whatever it had before.
WERROR ?= OFF
werror = $(if $(WERROR),-DRAZGADKA_WERROR=$(WERROR))
# $(call configure,FOLDER,PREFIX,ARGS[,LINES]): configures FOLDER the first
# time, and again where its cache lacks one of the cache LINES, or where its
# RAZGADKA_WERROR is not WERROR.
configure = { test -f $(1)/CMakeCache.txt $(foreach line,$(4) $(if $(WERROR),RAZGADKA_WERROR:BOOL=$(WERROR)),\
	&& grep -qx '$(line)' $(1)/CMakeCache.txt); } || $(2) cmake -S . -B $(1) $(3) $(werror)
# The native build that the cross builds take their tools from, as it is
# (without the tests where it is new).
host_build = $(call configure,$(BUILD),,-DCMAKE_BUILD_TYPE=RelWithDebInfo \
	$(if $(wildcard $(BUILD)/CMakeCache.txt),,-DRAZGADKA_TESTS=OFF))

# The build with the tests (a build made by `make run` gets them added).
build:
	@scripts/setup.sh run test
	@$(call configure,$(BUILD),,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAZGADKA_TESTS=ON,RAZGADKA_TESTS:BOOL=ON)
	@cmake --build $(BUILD) -j$(JOBS)

# Built with clang, so the tree is known to build with it as well as with
# GCC; its sanitizer runtime comes with the fuzzing group.
build-asan:
	@scripts/setup.sh run test fuzz
	@$(call configure,$(ASAN_BUILD),CXX=clang++,-DCMAKE_BUILD_TYPE=Debug -DRAZGADKA_SANITIZE=ON)
	@cmake --build $(ASAN_BUILD) -j$(JOBS) --target razgadka_tests

# The game as a web page in $(WEB_BUILD)/. Debian's emscripten needs its own
# node modules found; the font table and icons come from the native build.
web:
	@scripts/setup.sh run web
	@$(host_build)
	@cmake --build $(BUILD) -j$(JOBS) --target fontgen icons
	@$(call configure,$(WEB_BUILD),NODE_PATH=/usr/share/nodejs emcmake,-DCMAKE_BUILD_TYPE=Release \
		-DRAZGADKA_HOST_BUILD=$(abspath $(BUILD)))
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j$(JOBS)

# The game alone, started in saves/ (ignored by git): saved games land there.
# Leaving the game gives status 1, as the DOS game did; make takes it as
# done, but for a failure, which the game's message tells (scripts/play.sh).
run:
	@scripts/setup.sh run
	@$(host_build)
	@cmake --build $(BUILD) -j$(JOBS) --target razgadka
	@mkdir -p saves
	@scripts/play.sh saves $(abspath $(BUILD))/razgadka

# Every package group, then each suite after its own build: the plain build
# (with the real window), then under the sanitizers, but for the slow soak
# test; then the web page in headless Chromium and the Windows game under
# wine. A suite that fails, or cannot be built, stops none of the others;
# the last lines say what came of each (scripts/check.sh).
check: setup
	@MAKE='$(MAKE)' scripts/check.sh "native build $(BUILD) -j$(JOBS)" \
		"sanitizers build-asan $(ASAN_BUILD) -j$(JOBS) -LE soak" \
		"web web $(WEB_BUILD)" "windows windows $(WINDOWS_BUILD)"

bench: build
	./$(BUILD)/bench/razgadka_bench

# Every fuzz target for FUZZ_SECONDS at once, from its seed corpus; then the
# runs and the crashes of each. Needs clang.
fuzz:
	@scripts/setup.sh run test fuzz
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAZGADKA_FUZZ=ON
	@cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzzers
	tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The .deb (and the source package) in $(BUILD)/package, built by
# dpkg-buildpackage from a copy of the tracked files.
package:
	@scripts/setup.sh run package
	scripts/package.sh $(BUILD)/package $(JOBS)

# Installs the package with apt on a fresh Debian 12 (debootstrap; root and
# the mirror) and sees its main screen under Xvfb.
package-chroot: package
	@scripts/setup.sh test
	@command -v debootstrap >/dev/null || { [ "$$(id -u)" -eq 0 ] && apt-get install -y -qq debootstrap || sudo apt-get install -y -qq debootstrap; }
	tests/package/chroot.sh $(BUILD)/package/razgadka_*.deb

screenshots: build
	@cmake --build $(BUILD) --target screenshots
	./$(BUILD)/screenshots docs

# The Windows game, cross-compiled with mingw-w64: $(WINDOWS_BUILD)/razgadka-*-win64.zip,
# and its installer, made with NSIS, razgadka-*-setup.exe.
# SDL2 is built from Debian's source package the first time, into
# $(WINDOWS_BUILD)/sdl2; the font table and the icon come from programs of
# the native build.
windows:
	@scripts/setup.sh run windows
	@$(host_build)
	@cmake --build $(BUILD) -j$(JOBS) --target fontgen makeicon
	@scripts/sdl2-windows.sh $(WINDOWS_BUILD)/sdl2 $(JOBS)
	@$(call configure,$(WINDOWS_BUILD),,-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
		-DSDL2_DIR=$(abspath $(WINDOWS_BUILD))/sdl2/prefix/lib/cmake/SDL2 -DRAZGADKA_HOST_BUILD=$(abspath $(BUILD)))
	@cmake --build $(WINDOWS_BUILD) -j$(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(WINDOWS_BUILD)
