# `make run` and `make test` do all set-up themselves on a fresh Debian machine.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench deb sanitize fuzz clean

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Builds only the two programs it runs; `make test` and `make bench` build the rest.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target kwcommit commitkernwright
	./scripts/run-demo.sh $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	./scripts/run-benchmarks.sh $(BUILD)

# The Debian packages kwcommit and commitkernwright in build-deb/, checked with lintian, installed
# into a scratch root, run and removed again.
deb:
	./scripts/build-deb.sh

# The tests under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzzer on its seeds
# and the inputs of earlier findings (as CI does).
sanitize:
	./scripts/sanitize.sh $(BUILD)-sanitize

# Each fuzzer for FUZZ_SECONDS (default an hour) on the clang build that `make sanitize` made.
FUZZ_SECONDS ?= 3600
fuzz: sanitize
	./scripts/fuzz.sh $(BUILD)-sanitize-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-sanitize-fuzz
