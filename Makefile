# Quick start:
#   make run    build, make a demo office in office/ if there is none, start the board there
#   make test   build and run every test, plain and under AddressSanitizer + UBSan
JOBS ?= $(shell nproc)
BUILD := build
ASAN := build-asan
CMAKE_GEN := -G Ninja

.PHONY: all deps deps-test configure configure-asan build test test-plain test-asan run bench fuzz stress clean

all: build

deps:
	@bash scripts/deps.sh

# Configuring every time is cheap and picks up subsystem folders that appeared since.
# The tests also need what only they use (a headless browser); make run never waits for that.
deps-test:
	@bash scripts/deps.sh --test

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

configure-asan: deps
	cmake -S . -B $(ASAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DTAV_SANITIZE=ON >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test-plain: build deps-test
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure

test-asan: configure-asan deps-test
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest -j $(JOBS) --output-on-failure -LE no-asan

test: test-plain test-asan

run: build
	@bash scripts/run.sh $(BUILD)

bench: deps
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTAV_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	bash scripts/bench.sh build-bench

fuzz: deps
	cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAV_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_data_file fuzz_key_file fuzz_memo_file fuzz_check fuzz_typed_input
	bash scripts/fuzz.sh build-fuzz

stress: build
	bash scripts/stress.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN) build-bench build-fuzz
