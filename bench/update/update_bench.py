"""Update benchmark: the update window's download and the installer's signature check against
curl and openssl doing the same work, whole processes started alike (posix_spawn, timed to the
reaped exit), in alternating pairs after a warm-up:
  - a 50 MB installer served by the local back end as its update (--installer): bench_update_client
    (the update window offscreen, its button pressed, the download on the window's thread with
    its progress messages, then the signature fetched as the window does; ends when the finished
    download reaches the window) against `curl -o` of the same URL;
  - the signature check of that file: bench_update_client verify against
    `openssl pkeyutl -verify -rawin` with the same public key and signature.
"""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import pairs  # noqa: E402
from local_backend import LocalBackend  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net"))
from net_bench import measured  # noqa: E402  (a whole process, timed; its failure raised)

SIZE = 50 * 1000 * 1000
NAME = "olvex-interact_9.0.0.0_amd64.deb"
HOST = "downloads.olvex.example"


def run(build_dir, source):
    client = os.path.join(build_dir, "bin", "bench_update_client")
    rows, failures = [], []
    with tempfile.TemporaryDirectory(prefix="olvex_bench_update_") as tmp:
        installer = os.path.join(tmp, NAME)
        with open(installer, "wb") as f:
            f.write(os.urandom(SIZE))
        state = os.path.join(tmp, "backend")
        os.makedirs(state)
        backend = LocalBackend(source, state, ["--installer", installer])
        try:
            env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(tmp, "config"), XDG_CACHE_HOME=os.path.join(tmp, "cache"),
                       HOME=tmp, QT_QPA_PLATFORM="offscreen", OLVEX_BUILD_SETTINGS=backend.settings)
            url = "https://%s/updates/%s" % (HOST, NAME)
            curl_out = os.path.join(tmp, "curl.deb")
            ours = measured([client, "download", url], env, os.path.join(tmp, "ours.log"))
            curl = measured(["curl", "-sS", "--fail", "--max-time", "120", "--cacert", backend.ca,
                             "--connect-to", "%s:443:127.0.0.1:%d" % (HOST, backend.port), "-o", curl_out, url],
                            env, os.path.join(tmp, "curl.log"))
            try:
                (p,) = pairs.alternate(ours, [curl])
                rows.append(pairs.Row("50 MB installer through the update window's thread", "curl -o", "time", 1.2, p))
            except RuntimeError as e:
                failures.append("download: %s" % e)
            saved = os.path.join(tmp, "cache", "olvex_interact", "obs-studio", "updates", NAME)
            with open(installer, "rb") as a, open(saved, "rb") as b, open(curl_out, "rb") as c:
                whole = a.read()
                if b.read() != whole or c.read() != whole:
                    failures.append("the downloaded installers differ from the served one")

            signature = os.path.join(tmp, NAME + ".sig")
            subprocess.run(["curl", "-sS", "--fail", "--cacert", backend.ca, "--connect-to",
                            "%s:443:127.0.0.1:%d" % (HOST, backend.port), "-o", signature, url + ".sig"], check=True)
            public = os.path.join(tmp, "publisher.pub")
            subprocess.run(["openssl", "pkey", "-in", os.path.join(state, "publisher.key"), "-pubout", "-out", public],
                           check=True)
            key = backend.control("GET", "info")["publisher_key"]
            ours = measured([client, "verify", installer, signature, key], env, os.path.join(tmp, "ours-verify.log"))
            ossl = measured(["openssl", "pkeyutl", "-verify", "-pubin", "-inkey", public, "-rawin", "-in", installer,
                             "-sigfile", signature], env, os.path.join(tmp, "openssl.log"))
            try:
                (p,) = pairs.alternate(ours, [ossl])
                rows.append(pairs.Row("signature check of the 50 MB installer", "openssl pkeyutl -verify -rawin",
                                      "time", 1.5, p))
            except RuntimeError as e:
                failures.append("verify: %s" % e)
        finally:
            backend.stop()
    return rows, failures


def main():
    build = os.path.abspath(sys.argv[1])
    src = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    rows, failures = run(build, src)
    for r in rows:
        sys.stdout.write(json.dumps({"figure": r.figure, "reference": r.reference, "kind": r.kind,
                                     "goal": r.goal, "pairs": r.pairs}) + "\n")
    sys.stdout.write(json.dumps({"check": "the update downloaded and verified the installer", "passed": not failures,
                                 "detail": "; ".join(failures)}) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
