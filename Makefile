# Every output is a file target that names what it is made from, so a run with
# nothing changed does next to nothing. Distributables are copied into
# build/dist/ only when their bytes change (scripts/copy-if-changed.sh), so
# what is built from them keeps its time as well. The idempotent set-up runs
# first on every call (order-only), so a fresh machine needs nothing but
# `make run` or `make test`.
#
# A new distributable is one rule making build/dist/<name> plus its name in
# DISTRIBUTABLES; a new test step is one line in scripts/test.sh.
SHELL := /bin/bash
.SHELLFLAGS := -euo pipefail -c
ENV := source scripts/env.sh
DIST := build/dist

# The files under the given folders, build outputs left out.
sources = $(shell find $(1) \( -name target -o -name 'target-*' \) -prune -o -type f -print)

DISTRIBUTABLES := $(DIST)/checker.jar $(DIST)/installer.jar \
  $(DIST)/velmora-native-bootstrap $(DIST)/velmora-native-bootstrap.exe \
  $(DIST)/velmora-publish $(DIST)/velmora-publish.jar

.PHONY: all setup dist checker installer bootstrap publish run test check-native check-java check-wine check-windows \
  bench fuzz format clean world release verify-reproducible FORCE

all: dist

# Goals that need less than the whole set-up ask only for what they use: `make run` no Wine
# and no test libraries, `make publish` and `make world` only Maven and a JDK.
SETUP_SCOPE := $(if $(MAKECMDGOALS),$(if $(filter-out run world publish,$(MAKECMDGOALS)),,\
  $(if $(filter run,$(MAKECMDGOALS)),--for-run,--for-java)))
setup:
	@scripts/setup.sh $(SETUP_SCOPE)

dist: $(DISTRIBUTABLES)
	@ls -l $(DIST)
	@sed 's/^/!!! /' build/installer-parts/carried.txt
	@if [ -z "$(UPDATE_PUBLIC_KEY)" ]; then \
	  echo "************************************************************"; \
	  echo "** WARNING: installer.jar trusts NO update key (UPDATE_PUBLIC_KEY is not set):"; \
	  echo "** it installs whatever the update service offers, signed with any key or none."; \
	  echo "** Not for players: build a release with make release UPDATE_PUBLIC_KEY=..."; \
	  echo "************************************************************"; \
	fi
	@echo "SHA-256 of the distributables:"
	@cd $(DIST) && sha256sum $(notdir $(DISTRIBUTABLES))

# The release build: refuses to build without the update public key (no installer for players may
# trust whatever a service offers), without the real pack updater, and without all four launcher-open
# libraries unless ALLOW_PARTIAL_NATIVES=1 (scripts/release-check.sh).
release:
	@UPDATE_PUBLIC_KEY='$(UPDATE_PUBLIC_KEY)' UNSUP_JAR='$(UNSUP_JAR)' \
	  ALLOW_PARTIAL_NATIVES='$(ALLOW_PARTIAL_NATIVES)' scripts/release-check.sh
	$(MAKE) dist

# One part at a time, by name.
checker: $(DIST)/checker.jar
installer: $(DIST)/installer.jar
bootstrap: $(DIST)/velmora-native-bootstrap $(DIST)/velmora-native-bootstrap.exe
publish: $(DIST)/velmora-publish $(DIST)/velmora-publish.jar

# --- Settings from the environment ------------------------------------------
# Kept in a file that changes only when a value does, so changing one rebuilds
# exactly what uses it.
build/settings/installer: FORCE | setup
	@scripts/write-if-changed.sh $@ "UNSUP_JAR=$(UNSUP_JAR)" \
	  "UPDATE_URI_PREFIX=$(UPDATE_URI_PREFIX)" "UPDATE_PUBLIC_KEY=$(UPDATE_PUBLIC_KEY)"

# UNSUP_JAR is a prerequisite of the installer's parts: a path that is not there is said
# in one line here rather than as make's "No rule to make target".
ifneq ($(UNSUP_JAR),)
ifeq ($(wildcard $(UNSUP_JAR)),)
$(error UNSUP_JAR=$(UNSUP_JAR) does not exist: set it to the path of the unsup 1.1.6 release archive, or leave it unset to carry the test double)
endif
endif

# Code signing of the .exe (scripts/sign-exe.sh); nothing is signed without SIGN_CERT.
build/settings/signing: FORCE | setup
	@scripts/write-if-changed.sh $@ "SIGN_CERT=$(SIGN_CERT)" "SIGN_KEY=$(SIGN_KEY)" \
	  "SIGN_PASS_FILE=$(SIGN_PASS_FILE)" "SIGN_TIMESTAMP_URL=$(SIGN_TIMESTAMP_URL)" \
	  "SIGN_CA_FILE=$(SIGN_CA_FILE)" "VELMORA_HOMEPAGE=$(VELMORA_HOMEPAGE)"

# --- The checker archive ----------------------------------------------------
build/checker/checker.jar: scripts/build-checker.sh $(call sources,checker/src checker/tools) | setup
	scripts/build-checker.sh $@

# --- The installer archive --------------------------------------------------
build/installer-parts/carried.txt: scripts/build-installer-parts.sh build/settings/installer \
    $(call sources,natives testkit/pack-updater-double) $(UNSUP_JAR) | setup
	$(ENV); scripts/build-installer-parts.sh

installer/target/installer.jar: pom.xml common/pom.xml installer/pom.xml $(call sources,common/src installer/src) \
    build/installer-parts/carried.txt build/settings/installer | setup
	$(ENV); mvn -q -B -Dmaven.test.skip=true -pl installer -am install \
	  $(if $(UPDATE_URI_PREFIX),-Dvelmora.updateUriPrefix='$(UPDATE_URI_PREFIX)') \
	  $(if $(UPDATE_PUBLIC_KEY),-Dvelmora.publicKey='$(UPDATE_PUBLIC_KEY)')

# --- The maintainer's tool: a launcher script and its archive (Java 17+) -----
publish/target/velmora-publish.jar: pom.xml common/pom.xml publish/pom.xml $(call sources,common/src publish/src) | setup
	$(ENV); mvn -q -B -DskipTests -pl publish -am package

# --- The bootstrap ----------------------------------------------------------
# Configured once per preset; afterwards Ninja re-runs CMake itself when a
# CMake file changes, and tracks every compiled file's headers.
BOOTSTRAP_SOURCES := $(call sources,bootstrap)

build/bootstrap-%/build.ninja: | setup
	$(ENV); cd bootstrap && cmake --preset $* -DVELMORA_CHECKER_JAR=$(CURDIR)/$(DIST)/checker.jar \
	  -DVELMORA_INSTALLER_JAR=$(CURDIR)/$(DIST)/installer.jar \
	  $(if $(VELMORA_HOMEPAGE),-DVELMORA_HOMEPAGE='$(VELMORA_HOMEPAGE)') $(BOOTSTRAP_CMAKE_ARGS) >/dev/null

build/bootstrap-native/velmora-native-bootstrap: build/bootstrap-native/build.ninja
build/bootstrap-mingw/velmora-native-bootstrap.exe: build/bootstrap-mingw/build.ninja
build/bootstrap-native/velmora-native-bootstrap build/bootstrap-mingw/velmora-native-bootstrap.exe: \
    $(BOOTSTRAP_SOURCES) $(DIST)/checker.jar $(DIST)/installer.jar
	$(ENV); cmake --build $(@D)

# --- Distributables ---------------------------------------------------------
$(DIST)/checker.jar: build/checker/checker.jar
$(DIST)/installer.jar: installer/target/installer.jar
$(DIST)/velmora-native-bootstrap: build/bootstrap-native/velmora-native-bootstrap
$(DIST)/velmora-native-bootstrap.exe: build/bootstrap-mingw/velmora-native-bootstrap.exe
$(DIST)/velmora-publish: publish/bin/velmora-publish
$(DIST)/velmora-publish.jar: publish/target/velmora-publish.jar
$(filter-out $(DIST)/velmora-native-bootstrap.exe,$(DISTRIBUTABLES)):
	scripts/copy-if-changed.sh $< $@
# Signed when the settings name a certificate; the unsigned build stays beside
# its build tree for comparison (scripts/unsigned-exe.sh).
$(DIST)/velmora-native-bootstrap.exe: build/settings/signing $(wildcard $(SIGN_CERT) $(SIGN_KEY))
	SIGN_CERT='$(SIGN_CERT)' SIGN_KEY='$(SIGN_KEY)' SIGN_PASS_FILE='$(SIGN_PASS_FILE)' \
	  SIGN_TIMESTAMP_URL='$(SIGN_TIMESTAMP_URL)' SIGN_CA_FILE='$(SIGN_CA_FILE)' \
	  VELMORA_HOMEPAGE='$(VELMORA_HOMEPAGE)' scripts/sign-exe.sh build/bootstrap-mingw/velmora-native-bootstrap.exe $@

# --- Running and testing ----------------------------------------------------
# Only what the run uses: no test suites, no .exe (run.sh builds its own native stand-in).
run: $(DIST)/checker.jar $(DIST)/installer.jar
	FRESH=$(FRESH) scripts/run.sh

test: dist
	scripts/test.sh

# Fast loops: one side's build and tests only (step names of scripts/test.sh).
check-native: $(DIST)/velmora-native-bootstrap
	scripts/test.sh bootstrap-layers bootstrap-native 'e2e bootstrap-native'

check-wine: $(DIST)/velmora-native-bootstrap.exe
	scripts/test.sh bootstrap-wine 'e2e bootstrap-wine'

# The Windows journey under Wine with a real Windows Java (tests/e2e/windows.sh).
check-windows: $(DIST)/checker.jar $(DIST)/installer.jar $(DIST)/velmora-publish $(DIST)/velmora-publish.jar
	scripts/test.sh 'e2e windows'

check-java: $(DIST)/checker.jar build/installer-parts/carried.txt
	scripts/test.sh checker java-archives

bench: dist
	scripts/bench.sh

# Rewrites the Java sources (palantir-java-format through Spotless; offline once set up) and the
# C and C++ sources (clang-format) to the project's formats.
format: | setup
	$(ENV); mvn -B -ntp -q spotless:apply
	scripts/check-format.sh --fix

# Two clean builds of this clone's HEAD in temporary clones, compared byte for byte.
verify-reproducible: | setup
	scripts/verify-reproducible.sh

fuzz: | setup
	scripts/fuzz.sh

# The local world on its own, on loopback until interrupted: `make world WORLD_ARGS="--port 8080"`.
# The update service offers build/dist/installer.jar as the agent archive when it exists. It serves
# WORLD_UPDATE_DIR=DIR, a directory written by velmora-publish, or else build/world/update/, written
# anew at each start (subchannel "stable", for the world's address of that start) and signed with
# build/world/update-key.pem, so what is published into it with that key shows at once.
WORLD_DIR := $(abspath $(or $(WORLD_UPDATE_DIR),build/world/update))
world: | setup
	@$(if $(WORLD_UPDATE_DIR),,rm -rf $(WORLD_DIR))
	@echo "world: the update service (/brenvo/) serves $(WORLD_DIR)"
	@echo "world: agent archive $(if $(wildcard $(DIST)/installer.jar),$(DIST)/installer.jar,none (make installer builds one))"
	$(ENV); scripts/testkit.sh run build/world/kit \
	  $(if $(wildcard $(DIST)/installer.jar),-Dvelmora.testkit.agentJar=$(abspath $(DIST)/installer.jar)) \
	  -Dvelmora.testkit.updateDir=$(WORLD_DIR) \
	  $(if $(WORLD_UPDATE_DIR),,-Dvelmora.testkit.updateKey=$(abspath build/world/update-key.pem)) $(WORLD_ARGS)

clean:
	rm -rf build common/target installer/target testkit/target publish/target
