#!/usr/bin/env bash
# The launch-time agent's own start-up cost: the time from starting the game's
# JVM to the game's main class with the agent attached (subchannel current, so
# the agent asks the test kit's update service and runs the pack updater),
# less the pack updater's own run, against the same JVM starting the game
# without the agent. The pack updater is whatever the archive carries (the
# test double in development builds), timed on its own and subtracted.
#
# Beside it, the floor: a start-up agent that does only what the agent cannot
# leave out, one GET of the latest subchannel with the same HTTP library
# (methanol, from the same archive) and one Ed25519 verify. Both run over plain
# http and over https with a self-signed certificate (a TLS relay on loopback in
# front of the test kit; its certificate is the only one of the trust store
# given to both as system properties). Candidates take turns, and who goes
# first rotates from round to round. Goal: agent <= 1.2 x floor over https.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/env.sh"
jar="${VELMORA_INSTALLER_JAR:-$top/build/dist/installer.jar}"
runs="${VELMORA_BENCH_RUNS:-7}"
java="$JAVA_HOME/bin/java"
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/velmora-bench-agent.XXXXXX")
trap '"$top/scripts/testkit.sh" stop "$sandbox/kit"; rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/reserved" "$sandbox/game" "$sandbox/classes"

cp "$jar" "$sandbox/reserved/brenvo.jar"
unzip -p "$jar" unsup/jar >"$sandbox/reserved/unsup.jar"

# The stand-in game prints how long after the shell's launch time its main ran.
cat >"$sandbox/Clock.java" <<'JAVA'
public final class Clock {
    public static void main(String[] args) {
        java.time.Instant now = java.time.Instant.now();
        long launched = Long.parseLong(System.getenv("BENCH_LAUNCH_NS"));
        System.out.println(now.getEpochSecond() * 1_000_000_000L + now.getNano() - launched);
    }
}
JAVA
# The floor: one GET with methanol and one Ed25519 verify of the body. Its jar
# names the agent archive on its class path, so the library is the same bytes.
mkdir -p "$sandbox/floor"
cat >"$sandbox/floor/Floor.java" <<'JAVA'
import com.github.mizosoft.methanol.Methanol;
import java.net.URI;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.security.KeyFactory;
import java.security.Signature;
import java.security.spec.X509EncodedKeySpec;
import java.util.Base64;

public final class Floor {
    public static void premain(String arg) throws Exception {
        String[] parts = arg.split(",");
        byte[] body = Methanol.newBuilder().build()
                .send(HttpRequest.newBuilder(URI.create(parts[0] + "latest_subchannel")).build(),
                        HttpResponse.BodyHandlers.ofByteArray()).body();
        Signature verify = Signature.getInstance("Ed25519");
        verify.initVerify(KeyFactory.getInstance("Ed25519")
                .generatePublic(new X509EncodedKeySpec(Base64.getDecoder().decode(parts[1]))));
        verify.update(body);
        if (!verify.verify(Base64.getDecoder().decode(parts[2]))) {
            throw new IllegalStateException("floor: the signature does not match");
        }
    }
}
JAVA
# Signs the service's answer once, outside the timed runs: the floor's verify input.
cat >"$sandbox/Sign.java" <<'JAVA'
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.KeyPair;
import java.security.KeyPairGenerator;
import java.security.Signature;
import java.util.Base64;

public final class Sign {
    public static void main(String[] args) throws Exception {
        KeyPair pair = KeyPairGenerator.getInstance("Ed25519").generateKeyPair();
        Signature sign = Signature.getInstance("Ed25519");
        sign.initSign(pair.getPrivate());
        sign.update(Files.readAllBytes(Path.of(args[0])));
        Base64.Encoder b64 = Base64.getEncoder();
        System.out.println(b64.encodeToString(pair.getPublic().getEncoded()) + "," + b64.encodeToString(sign.sign()));
    }
}
JAVA
# A TLS relay on loopback in front of the test kit, ended with the benchmark (and
# after half an hour in any case).
cat >"$sandbox/TlsRelay.java" <<'JAVA'
import java.io.InputStream;
import java.net.InetAddress;
import java.net.Socket;
import java.net.SocketTimeoutException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.KeyStore;
import javax.net.ssl.KeyManagerFactory;
import javax.net.ssl.SSLContext;
import javax.net.ssl.SSLServerSocket;

public final class TlsRelay {
    public static void main(String[] args) throws Exception {
        char[] password = args[1].toCharArray();
        KeyStore keys = KeyStore.getInstance("PKCS12");
        try (InputStream in = Files.newInputStream(Path.of(args[0]))) {
            keys.load(in, password);
        }
        KeyManagerFactory managers = KeyManagerFactory.getInstance(KeyManagerFactory.getDefaultAlgorithm());
        managers.init(keys, password);
        SSLContext tls = SSLContext.getInstance("TLS");
        tls.init(managers.getKeyManagers(), null, null);
        int target = Integer.parseInt(args[2]);
        try (SSLServerSocket server = (SSLServerSocket) tls.getServerSocketFactory()
                .createServerSocket(0, 64, InetAddress.getLoopbackAddress())) {
            server.setSoTimeout(1000);
            Files.writeString(Path.of(args[3]), Integer.toString(server.getLocalPort()));
            long deadline = System.nanoTime() + 30L * 60 * 1_000_000_000L;
            while (System.nanoTime() < deadline) {
                try {
                    Socket client = server.accept();
                    Thread.ofVirtual().start(() -> relay(client, target));
                } catch (SocketTimeoutException e) {
                    // look at the deadline again
                }
            }
        }
    }

    private static void relay(Socket client, int target) {
        try (client; Socket upstream = new Socket(InetAddress.getLoopbackAddress(), target)) {
            Thread up = Thread.ofVirtual().start(() -> copy(client, upstream));
            copy(upstream, client);
            up.join();
        } catch (Exception e) {
            // the connection ends with either side
        }
    }

    private static void copy(Socket from, Socket to) {
        try {
            from.getInputStream().transferTo(to.getOutputStream());
        } catch (Exception e) {
            // closed
        } finally {
            try {
                from.close();
                to.close();
            } catch (Exception e) {
                // already closed
            }
        }
    }
}
JAVA
"$JAVA_HOME/bin/javac" --release 21 -d "$sandbox/classes" "$sandbox/Clock.java"
"$JAVA_HOME/bin/javac" --release 21 -cp "$jar" -d "$sandbox/floor" "$sandbox/floor/Floor.java"
printf 'Premain-Class: Floor\nClass-Path: brenvo.jar\n' >"$sandbox/floor/manifest.txt"
"$JAVA_HOME/bin/jar" cfm "$sandbox/reserved/floor.jar" "$sandbox/floor/manifest.txt" -C "$sandbox/floor" Floor.class

# shellcheck disable=SC2086  # extra options for the kit, such as "--latency 40" (bench/wan.sh)
"$top/scripts/testkit.sh" start "$sandbox/kit" ${VELMORA_BENCH_KIT_ARGS:-}
kit_port=$(cat "$sandbox/kit/port")
http_base="http://127.0.0.1:$kit_port/brenvo/"
key=$(curl -fsS "${http_base}_testkit/public_key")
curl -fsS "${http_base}latest_subchannel" >"$sandbox/latest"
floor_key_and_signature=$("$java" "$sandbox/Sign.java" "$sandbox/latest")

pass=velmora-bench
"$JAVA_HOME/bin/keytool" -genkeypair -alias relay -keyalg EC -groupname secp256r1 -dname CN=127.0.0.1 \
  -ext san=ip:127.0.0.1 -validity 2 -storetype PKCS12 -keystore "$sandbox/relay.p12" -storepass "$pass" 2>/dev/null
"$JAVA_HOME/bin/keytool" -exportcert -alias relay -keystore "$sandbox/relay.p12" -storepass "$pass" \
  -file "$sandbox/relay.crt" 2>/dev/null
"$JAVA_HOME/bin/keytool" -importcert -noprompt -alias relay -file "$sandbox/relay.crt" -storetype PKCS12 \
  -keystore "$sandbox/trust.p12" -storepass "$pass" 2>/dev/null
"$java" "$sandbox/TlsRelay.java" "$sandbox/relay.p12" "$pass" "$kit_port" "$sandbox/relay.port" \
  >"$sandbox/relay.log" 2>&1 &
relay_pid=$!
trap 'kill "$relay_pid" 2>/dev/null; "$top/scripts/testkit.sh" stop "$sandbox/kit"; rm -rf "$sandbox"' EXIT
for _ in $(seq 300); do [ -s "$sandbox/relay.port" ] && break; sleep 0.1; done
[ -s "$sandbox/relay.port" ] || { echo "bench: the TLS relay did not start:" >&2; cat "$sandbox/relay.log" >&2; exit 1; }
https_base="https://127.0.0.1:$(cat "$sandbox/relay.port")/brenvo/"
trust=(-Djavax.net.ssl.trustStore="$sandbox/trust.p12" -Djavax.net.ssl.trustStorePassword="$pass"
  -Djavax.net.ssl.trustStoreType=PKCS12)

config_for() { # <base>: the installed configuration, current subchannel, Base64
  printf '{"installName":"velmora","subchannel":"stable","mcVersion":"1.21.8","loaderVersion":"0.17.2","updateUriPrefix":"%s","unsupConfig":"","publicKey":"%s"}' "$1" "$key" | base64 -w0
}

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
cpu_ms() { awk '{printf "%d\n", ($1 + $2) * 1000}' "$sandbox/cpu"; }  # user + system of the run and its children

game_once() { # <name> [JVM options...]: wall time to main and CPU time
  local name=$1; shift
  (cd "$sandbox/game" && BENCH_LAUNCH_NS=$(now) /usr/bin/time -f '%U %S' -o "$sandbox/cpu" \
    "$java" "$@" -cp "$sandbox/classes" Clock 2>/dev/null | tail -n 1) >>"$sandbox/$name.ns"
  cpu_ms >>"$sandbox/$name.cpu"
}
pack_updater_once() {
  local t0; t0=$(now)
  (cd "$sandbox/reserved" && /usr/bin/time -f '%U %S' -o "$sandbox/cpu" "$java" -jar unsup.jar client >/dev/null 2>&1)
  echo $(($(now) - t0)) >>"$sandbox/unsup.ns"
  cpu_ms >>"$sandbox/unsup.cpu"
}
candidate() { # <name>
  case $1 in
    plain) game_once plain ;;
    agent-http) game_once agent-http "-javaagent:$sandbox/reserved/brenvo.jar=$(config_for "$http_base")" ;;
    agent-https) game_once agent-https "${trust[@]}" "-javaagent:$sandbox/reserved/brenvo.jar=$(config_for "$https_base")" ;;
    floor-http) game_once floor-http "-javaagent:$sandbox/reserved/floor.jar=$http_base,$floor_key_and_signature" ;;
    floor-https) game_once floor-https "${trust[@]}" \
      "-javaagent:$sandbox/reserved/floor.jar=$https_base,$floor_key_and_signature" ;;
    unsup) pack_updater_once ;;
  esac
}

candidates=(plain agent-http floor-http agent-https floor-https unsup)
for c in "${candidates[@]}"; do candidate "$c"; done  # warm the file cache
for c in "${candidates[@]}"; do : >"$sandbox/$c.ns"; : >"$sandbox/$c.cpu"; done
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for i in $(seq 0 $((runs - 1))); do
  for k in $(seq 0 $((${#candidates[@]} - 1))); do
    candidate "${candidates[$(((i + k) % ${#candidates[@]}))]}"
  done
done
# The agent log holds the last run; every run's reaching the game's main is counted below.
grep -q "Successfully run unsup, handing over control to game" "$sandbox/game/brenvo.log" ||
  { echo "bench: the agent did not hand over to the game:" >&2; cat "$sandbox/game/brenvo.log" >&2; exit 1; }
for c in "${candidates[@]}"; do
  [ "$(grep -c . "$sandbox/$c.ns")" -eq "$runs" ] || { echo "bench: $c did not reach the game's main every time" >&2; exit 1; }
  v=${c//-/_}
  eval "${v}_ns=$(median <"$sandbox/$c.ns") ${v}_cpu=$(median <"$sandbox/$c.cpu")"
done
awk -v p="$plain_ns" -v ah="$agent_http_ns" -v fh="$floor_http_ns" -v as="$agent_https_ns" -v fs="$floor_https_ns" \
    -v u="$unsup_ns" -v pc="$plain_cpu" -v ahc="$agent_http_cpu" -v fhc="$floor_http_cpu" -v asc="$agent_https_cpu" \
    -v fsc="$floor_https_cpu" -v uc="$unsup_cpu" -v n="$runs" -v before="$load_before" \
    -v after="$(cut -d' ' -f1-3 /proc/loadavg)" -v cores="$(nproc)" 'BEGIN {
  printf "medians of %d interleaved rounds, first candidate rotating\n", n
  printf "load average before: %s, after: %s (%d cores)\n", before, after, cores
  printf "                                                  wall to main    CPU\n"
  printf "game without agent:                              %8.1f ms  %5d ms\n", p / 1e6, pc
  printf "game with agent, http (pack updater included):   %8.1f ms  %5d ms\n", ah / 1e6, ahc
  printf "game with agent, https (pack updater included):  %8.1f ms  %5d ms\n", as / 1e6, asc
  printf "game with floor, http:                           %8.1f ms  %5d ms\n", fh / 1e6, fhc
  printf "game with floor, https:                          %8.1f ms  %5d ms\n", fs / 1e6, fsc
  printf "pack updater on its own:                         %8.1f ms  %5d ms\n", u / 1e6, uc
  printf "agent start-up cost, http:  %6.1f ms wall, %4d ms CPU\n", (ah - u - p) / 1e6, ahc - uc - pc
  printf "agent start-up cost, https: %6.1f ms wall, %4d ms CPU\n", (as - u - p) / 1e6, asc - uc - pc
  printf "floor cost, http:           %6.1f ms wall, %4d ms CPU\n", (fh - p) / 1e6, fhc - pc
  printf "floor cost, https:          %6.1f ms wall, %4d ms CPU\n", (fs - p) / 1e6, fsc - pc
  printf "agent / floor, http:  %.2f wall, %.2f CPU\n", (ah - u - p) / (fh - p), (ahc - uc - pc) / (fhc - pc)
  printf "agent / floor, https: %.2f wall, %.2f CPU (goal <= 1.2)\n", (as - u - p) / (fs - p), (asc - uc - pc) / (fsc - pc)
}'
