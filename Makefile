# The quick-start commands: `make run`, `make check` (the fast tier) and
# `make test` (everything, in both trees).
BUILD ?= build
SAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20

.PHONY: deps build sanitize check run test package bench screenshots clean

deps:
	@scripts/install-deps

# The trees are made from CMakePresets.json (warnings are errors in both).
$(BUILD)/build.ninja: | deps
	cmake --preset dev -B $(BUILD)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Every test once more, built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer: the Qt back end offscreen, the terminal back end
# in a pty, and the libFuzzer targets (not the Xvfb, package and lint tests).
$(SAN_BUILD)/build.ninja: | deps
	cmake --preset asan -B $(SAN_BUILD) -DTOLVAREK_FUZZ_SECONDS=$(FUZZ_SECONDS)

sanitize: deps $(SAN_BUILD)/build.ninja
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --preset asan --test-dir $(SAN_BUILD) -j $(JOBS)

# The fast tier: the unit and feature tests and the Qt back end offscreen;
# only the programs it runs are built.
check: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target check_programs
	ctest --test-dir $(BUILD) -L '^(unit|offscreen)$$' --output-on-failure -j $(JOBS)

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
