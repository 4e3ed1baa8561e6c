# Solvar: build and install the VST3 plug-in, run every test, run the benchmarks.
#
#   make          build Solvar.vst3 and install it into ~/.vst3
#   make test     build everything and run every test (unit, host, validator, sanitizers)
#   make bench    run the benchmarks
#   make screenshot  render the editor into docs/screenshot.png, and knob pictures into build/pictures

JOBS ?= $(shell nproc)
VST3_DIR ?= $(HOME)/.vst3
BUNDLE := build/release/Solvar_artefacts/Release/VST3/Solvar.vst3

.PHONY: all install build deps configure test unit-tests sanitize-tests bench screenshot clean

all: install

deps:
	@scripts/install-packages.sh

build/release/build.ninja: | deps
	cmake --preset release

configure: build/release/build.ninja

build: configure
	cmake --build --preset release --target Solvar_VST3 -j $(JOBS)

install: build
	mkdir -p "$(VST3_DIR)"
	rm -rf "$(VST3_DIR)/Solvar.vst3"
	cp -R "$(BUNDLE)" "$(VST3_DIR)/"
	@echo "Installed $(VST3_DIR)/Solvar.vst3"

test: unit-tests sanitize-tests

unit-tests: configure
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

build/sanitize/build.ninja: | deps
	cmake --preset sanitize

sanitize-tests: build/sanitize/build.ninja
	cmake --build --preset sanitize --target SolvarTests -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

build/bench/build.ninja: | deps
	cmake --preset bench

bench: build/bench/build.ninja
	cmake --build --preset bench -j $(JOBS)
	build/bench/bench/SolvarBench

screenshot: configure
	cmake --build --preset release --target SolvarPictures -j $(JOBS)
	build/release/tools/SolvarPictures docs/screenshot.png build/pictures

clean:
	rm -rf build
