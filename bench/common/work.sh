# Sourced by the benchmark scripts that start a server and busy programs of their own: `bench_work NAME`
# makes a work folder (WORK, under /tmp, named after NAME), and however the script ends, every process
# listed in PIDS and the server in SERVER_PID are ended and the folder is removed. `bench_stop_pids` ends
# the listed processes alone (the busy loops of one phase) and empties the list.
bench_stop_pids() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    PIDS=()
}

bench_cleanup() {
    bench_stop_pids
    [ -z "$SERVER_PID" ] || { kill "$SERVER_PID" 2>/dev/null; wait "$SERVER_PID" 2>/dev/null; }
    rm -rf "$WORK"
}

bench_work() {
    WORK="$(mktemp -d "/tmp/$1.XXXXXX")"
    PIDS=()
    SERVER_PID=""
    trap bench_cleanup EXIT
}
