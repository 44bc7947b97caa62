# Front door of the build. `make demo` starts LISTMAKR on the sample
# catalog; `make test` installs what the tests need, builds and runs them.
# `make`, `make demo` and `make install` build only the programs and need
# only a C++ compiler, CMake and Ninja.
BUILD ?= build
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

.PHONY: all test bench demo install fuzz deps clean

all: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target programs

$(BUILD)/build.ninja:
	$(CONFIGURE)

deps:
	@sh scripts/ensure-deps

# Configured again after deps, so that libraries just installed are found
# by a build tree that was made without them.
test: deps
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)
	@sh scripts/run-tests $(BUILD) $(JOBS)

# plocate is the baseline of krvfind's benchmark; without it, grep is.
# bench/peers.sh runs plocate and ncdu where they are installed.
bench: deps
	@sh scripts/ensure-deps plocate || echo "plocate is not installed: krvfind is measured against grep"
	@sh scripts/ensure-deps ncdu || echo "ncdu is not installed: bench/peers.sh leaves it out"
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)
	@sh scripts/run-bench $(BUILD)

demo: all
	@sh scripts/demo $(BUILD)

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKRV_FUZZ=ON \
	    -DKRV_TESTS=ON -DKRV_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	@sh scripts/run-fuzz build-fuzz $${FUZZ_SECONDS:-20}

clean:
	rm -rf $(BUILD) build-asan build-fuzz
