# The two quick-start commands: `make run` and `make test`.
BUILD ?= build
SAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20

.PHONY: deps build sanitize run test bench screenshots clean

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The headless tests and the fuzz targets once more, built by clang with
# AddressSanitizer and UndefinedBehaviorSanitizer.
$(SAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DTOLVAREK_QT=OFF -DTOLVAREK_BENCH=OFF -DTOLVAREK_FUZZ=ON -DTOLVAREK_FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

sanitize: deps $(SAN_BUILD)/build.ninja
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	$(BUILD)/tolvarek

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory sanitize

bench: build
	scripts/run-bench $(BUILD)

screenshots: build
	scripts/screenshots $(BUILD) docs/shots

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
