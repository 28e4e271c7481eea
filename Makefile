# make play: install what is missing, build, and run the game.
# make test: install what is missing, build the sanitizer configuration, and run every test.
# make bench: build the benchmarks and print the table of ours beside the reference peers (bench/table.list).
JOBS ?= $(shell nproc)
GAME := Kestrova
RELEASE_DIR := build/release
DEBUG_DIR := build/debug

.PHONY: play test deps-play deps-test deps-bench build-release build-debug bench clean

# Each target installs only the Debian packages it needs (lists under deps/).
deps-play:
	@tools/install-deps build run
deps-test:
	@tools/install-deps build run test
deps-bench:
	@tools/install-deps build run bench

build-release: deps-play
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTK_BUILD_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

play: build-release
	$(RELEASE_DIR)/$(GAME).app/Contents/MacOS/$(GAME)

build-debug: deps-test
	cmake -S . -B $(DEBUG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTK_SANITIZE=ON -DTK_WERROR=ON
	cmake --build $(DEBUG_DIR) -j $(JOBS)

test: build-debug
	cd $(DEBUG_DIR) && ctest --output-on-failure -j $(JOBS)

bench: deps-bench
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTK_BUILD_TESTS=OFF -DTK_BUILD_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	bench/run-table build/bench

clean:
	rm -rf build
