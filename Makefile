# Thin driver: packages, then CMake. `make run` plays, `make check` tests.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup build run check bench clean

setup:
	@scripts/setup.sh

build: setup
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/razgadka

check: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

bench: build
	./$(BUILD)/bench/razgadka_bench

clean:
	rm -rf $(BUILD)
