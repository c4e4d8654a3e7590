# Every target runs the idempotent set-up first, so a fresh machine needs
# nothing but `make run` or `make test`.
SHELL := /bin/bash
.SHELLFLAGS := -euo pipefail -c
ENV := source scripts/env.sh
DIST := build/dist

.PHONY: all setup dist checker installer bootstrap publish run test bench fuzz clean world

all: dist

setup:
	@scripts/setup.sh

checker: setup
	scripts/build-checker.sh

installer: setup
	$(ENV); scripts/build-installer-parts.sh
	$(ENV); mvn -q -B -DskipTests install \
	  $(if $(UPDATE_URI_PREFIX),-Dvelmora.updateUriPrefix='$(UPDATE_URI_PREFIX)') \
	  $(if $(UPDATE_PUBLIC_KEY),-Dvelmora.publicKey='$(UPDATE_PUBLIC_KEY)')
	cp installer/target/installer.jar $(DIST)/installer.jar

bootstrap: checker installer
	$(ENV); scripts/build-bootstrap.sh

# The maintainer's tool: a launcher script and its archive, needing only a Java 17+.
publish: setup
	$(ENV); mvn -q -B -DskipTests -pl publish package
	mkdir -p $(DIST)
	cp publish/target/velmora-publish.jar $(DIST)/velmora-publish.jar
	install -m 755 publish/bin/velmora-publish $(DIST)/velmora-publish

dist: bootstrap publish
	@ls -l $(DIST)
	@echo "!!! $$(cat build/installer-parts/carried.txt)"

run: dist
	scripts/run.sh

test: dist
	scripts/test.sh

bench: dist
	scripts/bench.sh

fuzz: setup
	scripts/fuzz.sh

# The local world on its own, on loopback until interrupted: `make world WORLD_ARGS="--port 8080"`.
# The update service offers build/dist/installer.jar as the agent archive when it exists.
world: setup
	$(ENV); mvn -q -B -DskipTests -pl testkit -am package
	$(ENV); java $(if $(wildcard $(DIST)/installer.jar),-Dvelmora.testkit.agentJar=$(DIST)/installer.jar) \
	  -cp testkit/target/classes:publish/target/classes velmora.testkit.Main $(WORLD_ARGS)

clean:
	rm -rf build installer/target testkit/target publish/target
