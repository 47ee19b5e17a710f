# The quick-start commands: `make run`, `make check` (the fast tier) and
# `make test` (everything, in both test trees, and the release build).
BUILD ?= build
SAN_BUILD ?= build-asan
REL_BUILD ?= build-release
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20

.PHONY: deps build release sanitize check run test package bench screenshots clean

deps:
	@scripts/install-deps

# The trees are made from CMakePresets.json (warnings are errors in both).
$(BUILD)/build.ninja: | deps
	cmake --preset dev -B $(BUILD)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# What the package is built from: optimized, no tests or benchmarks.
$(REL_BUILD)/build.ninja: | deps
	cmake --preset release -B $(REL_BUILD)

release: deps $(REL_BUILD)/build.ninja
	cmake --build $(REL_BUILD) -j $(JOBS)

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

# Both test trees always run, whatever the first one says, and the release
# tree is built (its optimizer warns where the others do not); the last line
# tells how each ended, and the exit status is a failure if any failed.
test: deps
	@main=passed; sanitized=passed; release=built; \
	( $(MAKE) --no-print-directory build && \
	  cd $(BUILD) && ctest --output-on-failure -j $(JOBS) ) || main=FAILED; \
	$(MAKE) --no-print-directory sanitize || sanitized=FAILED; \
	$(MAKE) --no-print-directory release || release=FAILED; \
	echo "make test: main tree $$main, sanitizer tree $$sanitized, release tree $$release"; \
	[ $$main = passed ] && [ $$sanitized = passed ] && [ $$release = built ]

# A Debian package of the release tree in $(REL_BUILD): tolvarek_<version>_<arch>.deb.
package: release
	cd $(REL_BUILD) && cpack -G DEB

bench: build
	scripts/run-bench $(BUILD)

screenshots: build
	scripts/screenshots $(BUILD) docs/shots

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(REL_BUILD)
