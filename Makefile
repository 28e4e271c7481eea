# make play: install what is missing, build, and run the game.
# make test: install what is missing, build the sanitizer configuration, and run every test.
# make bench: build the benchmarks and print the table of ours beside the reference peers (bench/table.list).
JOBS ?= $(shell nproc)
GAME := Kestrova
RELEASE_DIR := build/release
DEBUG_DIR := build/debug

.PHONY: play test deps build-release build-debug bench clean

deps:
	@tools/install-deps

build-release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTK_BUILD_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

play: build-release
	$(RELEASE_DIR)/$(GAME).app/Contents/MacOS/$(GAME)

build-debug: deps
	cmake -S . -B $(DEBUG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTK_SANITIZE=ON
	cmake --build $(DEBUG_DIR) -j $(JOBS)

test: build-debug
	cd $(DEBUG_DIR) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTK_BUILD_TESTS=OFF -DTK_BUILD_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	bench/run-table build/bench

clean:
	rm -rf build
