# The two quick-start commands: `make run` and `make test`.
BUILD ?= build
SAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20

.PHONY: deps build sanitize run test package bench screenshots clean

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

# Only the program (its help document is read from the source tree).
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target tolvarek
	$(BUILD)/tolvarek

# Both trees always run, whatever the first one says; the last lines tell
# how each ended, and the exit status is a failure if either failed.
test: deps
	@main=passed; sanitized=passed; \
	( $(MAKE) --no-print-directory build && \
	  cd $(BUILD) && ctest --output-on-failure -j $(JOBS) ) || main=FAILED; \
	$(MAKE) --no-print-directory sanitize || sanitized=FAILED; \
	echo "make test: main tree $$main, sanitizer tree $$sanitized"; \
	[ $$main = passed ] && [ $$sanitized = passed ]

# A Debian package of the program in $(BUILD): tolvarek_<version>_<arch>.deb.
package: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target tolvarek
	cd $(BUILD) && cpack -G DEB

bench: build
	scripts/run-bench $(BUILD)

screenshots: build
	scripts/screenshots $(BUILD) docs/shots

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
