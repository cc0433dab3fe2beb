# ZARN: two commands on a fresh machine.
#   make run    build (release) when needed and start zarn on its defaults
#   make test   build and run every test: unit, flow, sanitizers, end to end in tmux
# `make` alone only builds, leaving the executable at build/zarn.

JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake

.PHONY: all deps build run test test-unit test-asan test-e2e bench clean

all: build

deps:
	@./scripts/deps.sh

build: deps
	@$(CMAKE) -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(CMAKE) --build build -j $(JOBS)

run: build
	./build/zarn

build-asan: deps
	@$(CMAKE) -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZARN_SANITIZE=ON >/dev/null
	@$(CMAKE) --build build-asan -j $(JOBS)

test-unit: build
	cd build && ctest --output-on-failure -j $(JOBS) -LE e2e

test-asan: build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -LE e2e

test-e2e: build
	# One at a time: they drive real terminals and wait on what they show.
	cd build && ctest --output-on-failure -j 1 -L e2e

test: build build-asan
	@$(MAKE) --no-print-directory test-unit test-asan test-e2e

bench: deps
	@$(CMAKE) -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZARN_BENCH=ON -DZARN_TESTS=OFF >/dev/null
	@$(CMAKE) --build build-bench -j $(JOBS) --target zarn_bench
	./build-bench/bench/zarn_bench

clean:
	rm -rf build build-asan build-bench
