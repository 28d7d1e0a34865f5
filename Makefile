# The two commands of the Quick start, plus the builds they rest on.
JOBS ?= $(shell nproc)

.PHONY: run test bootstrap release asan tsan bench fuzz clean format package

# The server, its checker and the browser page: no tests, no benchmarks.
SERVED = lodestar lodestar-check web_client

run: bootstrap
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target $(SERVED)
	@scripts/tls-cert data/tls-cert.pem data/tls-key.pem
	./build/release/src/server/lodestar

test: bootstrap
	scripts/format-check
	cmake --preset tsa >/dev/null
	cmake --build --preset tsa -j $(JOBS)
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS) --target stress_tests
	@if [ -n "$$(ctest --preset tsan -N | grep 'Total Tests: [1-9]')" ]; then ctest --preset tsan; fi

bootstrap:
	@scripts/bootstrap

# The Debian package of the release build (README, "Installing"), checked by
# lintian.
package: bootstrap
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target $(SERVED)
	cd build/release && cpack
	lintian --fail-on error build/release/package/lodestar_*.deb
	@ls build/release/package/lodestar_*.deb

release: bootstrap
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

bench: release
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

fuzz: bootstrap
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

format:
	scripts/format-check --fix

clean:
	rm -rf build
