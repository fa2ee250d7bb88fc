# The commands a person types. Each installs what is missing first, so each
# works on a fresh Debian 12 machine.

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
ARGS ?=

.PHONY: deps run test tsan bench fuzz clean

deps:
	@tools/install-deps

run: deps
	cmake --preset release >/dev/null
	cmake --build --preset release --target quorix
	build/release/quorix $(ARGS)

test: deps
	cmake --preset check >/dev/null
	cmake --build --preset check -j $(JOBS)
	cd build/check && xvfb-run -a --server-args="-screen 0 1280x1024x24" \
		ctest --output-on-failure --timeout 600 -j $(JOBS)

# The tests of what threads share most (the player, the playlist and its
# loading thread, the audio core and the audio library) under ThreadSanitizer,
# and the whole program run many times on a desktop with a session bus.
TSAN_TESTS = test_playlist test_audio test_platform_audiolib test_program_races

tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS) --target $(TSAN_TESTS)
	cd build/tsan && xvfb-run -a --server-args="-screen 0 1280x1024x24" \
		ctest --output-on-failure --timeout 900 -j $(JOBS) -L '^($(shell echo $(TSAN_TESTS) | tr ' ' '|'))$$'

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	@set -e; for b in build/release/bench/*_bench; do \
		[ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@set -e; for f in build/fuzz/fuzz/fuzz_*; do \
		[ -x "$$f" ] || continue; name=$$(basename $$f); \
		mkdir -p build/fuzz/corpus/$$name build/fuzz/artifacts; \
		seeds=""; [ -d fuzz/corpus/$$name ] && seeds=fuzz/corpus/$$name; \
		echo "== $$name"; "$$f" -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build/fuzz/artifacts/$$name- \
			build/fuzz/corpus/$$name $$seeds; done

clean:
	rm -rf build
