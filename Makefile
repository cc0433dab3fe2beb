# ZARN: two commands on a fresh machine.
#   make run    build (release) when needed and start zarn on its defaults
#   make test   build and run every test: unit, flow, sanitizers, end to end in tmux
# `make` alone only builds, leaving the executable at build/zarn.
#   make install     build and install under PREFIX (default /usr/local), staged in DESTDIR
#   make uninstall   remove what make install put there

JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake

PREFIX  ?= /usr/local
DESTDIR ?=
BINDIR   = $(DESTDIR)$(PREFIX)/bin
MANDIR   = $(DESTDIR)$(PREFIX)/share/man/man1
COMPDIR  = $(DESTDIR)$(PREFIX)/share/bash-completion/completions
# The executable install-files copies (the tests give it their own build's).
ZARN_BIN ?= build/zarn

.PHONY: all deps deps-fuzz deps-format format build run test test-unit test-asan test-e2e bench fuzz clean install install-files uninstall

# make fuzz: seconds each fuzz target runs (all of them side by side); FUZZ_TARGETS names a few.
FUZZ_SECONDS ?= 60
export FUZZ_TARGETS

all: build

deps:
	@./scripts/deps.sh

deps-fuzz:
	@./scripts/deps.sh fuzz

deps-format:
	@./scripts/deps.sh format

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
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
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

install: build
	@$(MAKE) --no-print-directory install-files

# The files only, from an executable already built.
install-files:
	install -d $(BINDIR) $(MANDIR) $(COMPDIR)
	install -m 755 $(ZARN_BIN) $(BINDIR)/zarn
	install -m 644 doc/zarn.1 $(MANDIR)/zarn.1
	install -m 644 doc/zarn.bash $(COMPDIR)/zarn

uninstall:
	rm -f $(BINDIR)/zarn $(MANDIR)/zarn.1 $(COMPDIR)/zarn

# libFuzzer targets built with clang in their own folder, each run for FUZZ_SECONDS on its corpus
# in tests/fuzz/corpus; what they find is under build-fuzz/findings.
fuzz: deps-fuzz
	@$(CMAKE) -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZARN_FUZZ=ON -DZARN_TESTS=OFF >/dev/null
	@$(CMAKE) --build build-fuzz -j $(JOBS) $(if $(FUZZ_TARGETS),$(foreach t,$(FUZZ_TARGETS),--target fuzz_$(t)))
	./scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

# Lays out every C++ file of the tree by .clang-format.
format: deps-format
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-bench build-fuzz
