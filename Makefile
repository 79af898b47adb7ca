# The README's two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
BUILD_TSAN ?= build-tsan
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 15
DEMO ?= examples/demo.mwb
SCREENSHOT ?= $(CURDIR)/$(BUILD)/mwbench-screenshot.png
# A compiler cache, when the machine has one, makes rebuilds in several checkouts cheap.
CCACHE := $(shell command -v ccache 2>/dev/null)
LAUNCHER := $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE))

.PHONY: all deps configure build run test test-asan test-tsan fuzz bench clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# With a display: open the workbench on the demo spectrum. Without one: render the window
# offscreen to a PNG and say where it is.
run: build
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
	  ./$(BUILD)/mwbench $(DEMO); \
	else \
	  QT_QPA_PLATFORM=offscreen ./$(BUILD)/mwbench --screenshot $(SCREENSHOT) $(DEMO) && \
	  echo "No display: the main window was rendered to $(SCREENSHOT)"; \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The same suite built with AddressSanitizer + UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMW_SANITIZE=ON -DMW_BENCH=OFF $(LAUNCHER)
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

# The code that runs on more than one thread under ThreadSanitizer: the whole GUI test program
# (the background worker, simulation and fit runs driven from the panels) and the core's
# threaded parts (the simulation's two halves, reads parsed in pieces). Only those two test
# programs are built. Each GUI test runs in its own process, as `make test` runs them: in one
# process holding the whole suite, the sanitizer's runtime resets its clocks part-way (its
# per-thread epochs run out) and then reports hand-overs made under a held lock as races,
# naming that lock "already destroyed" while the reporting thread holds it; none of those
# shows when the same tests run on their own. One GUI test is left out:
# it drives Qt's own file dialog, whose file-information thread (Qt's QFileInfoGatherer, none
# of our code) hands data over through Qt's mutexes, wait conditions and QThread::wait. Qt is
# not built with ThreadSanitizer, so those hand-overs are invisible to it and each shows as a
# race (every report with only Qt frames on that thread). For the same reason the copies Qt's
# libraries make through the C library are not recorded (tests/tsan.supp): Qt hands its event
# queue and the parts of a large image it converts on its own pooled threads over through
# futexes the sanitizer cannot see, and showed those hand-overs as races between Qt frames only.
TSAN_FLAGS := -fsanitize=thread -fno-omit-frame-pointer
# The suites that run the bench under a real X server and window manager (Focus, Windows) are
# left out too: there Qt's X platform plugin, libxcb and GLib run threads of their own, none
# built with the sanitizer, whose hand-overs show as races between their frames only; and the
# tests start xdotool from the threaded process, which the sanitizer refuses ("starting new
# threads after multi-threaded fork"). Our own threads run the same in the offscreen tests.
TSAN_GUI_SKIP := QtDialogs.SelectFileExistingNewAndCancelled|^Focus\.|^Windows\.
test-tsan: deps
	cmake -S . -B $(BUILD_TSAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMW_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="$(TSAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
	  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" $(LAUNCHER)
	cmake --build $(BUILD_TSAN) -j $(JOBS) --target mwgui_tests mwcore_thread_tests
	cd $(BUILD_TSAN) && export TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" && \
	  ctest --test-dir tests/gui --output-on-failure -j $(JOBS) --timeout 600 -E '$(TSAN_GUI_SKIP)' && \
	  ./tests/core/mwcore_thread_tests

# libFuzzer targets (clang), each run for FUZZ_SECONDS seconds, seeded from the test fixtures
# its fuzz/seeds/NAME.txt names (globs relative to the source root) and from the inputs of
# earlier long runs kept in fuzz/corpus/NAME/ (minimised; new finds go to the build folder).
fuzz: deps
	CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMW_FUZZ=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	@set -e; for f in $(BUILD_FUZZ)/*_fuzz; do \
	  name=$$(basename $$f _fuzz); corpus=$(BUILD_FUZZ)/corpus/$$name; \
	  mkdir -p $$corpus; \
	  for seed in $$(grep -v '^#' fuzz/seeds/$$name.txt); do \
	    [ -f "$$seed" ] && cp "$$seed" $$corpus/; \
	  done; \
	  echo "== fuzz $$name for $(FUZZ_SECONDS) s"; \
	  kept=fuzz/corpus/$$name; [ -d $$kept ] || kept=; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 $$corpus $$kept; \
	done

bench: build
	./$(BUILD)/bench/mwbench-bench

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_TSAN)
