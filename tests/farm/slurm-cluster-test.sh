#!/usr/bin/env bash
# The farm recipes of docs/farm.md on a real one-node Slurm cluster started here (munged,
# slurmctld and slurmd of Debian's slurm-wlm, on their own key, ports and directories, all
# stopped at the end), and with GNU parallel on this machine: PNG frames of a job array,
# a retry of one task, movie parts of a job array joined by a dependent job, each
# compared with one render on one machine.
#
#   slurm-cluster-test.sh TROVIX SOURCE_DIR
#
# Exits 77 (skipped) with the reason when it cannot run: not root (slurmd starts jobs as
# their users), or slurm-wlm, munge or GNU parallel missing.
set -euo pipefail
trovix=$1
source_dir=$2
farm=$source_dir/scripts/farm

skip() {
  echo "SKIPPED: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "the one-node Slurm cluster needs root (slurmd runs the jobs as their users)"
for program in munged slurmctld slurmd sbatch squeue sinfo parallel; do
  command -v "$program" >/dev/null || skip "$program is missing (scripts/install-deps.sh installs slurm-wlm, munge, parallel)"
done

work=$(mktemp -d /tmp/trovix-slurm.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  for log in "$work"/*.log "$work"/run/*.log; do
    [ -f "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
  done
  exit 1
}

# Two free TCP ports on the loopback for slurmctld and slurmd.
read -r ctld_port slurmd_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')

# munge, with a key and a socket of its own.
mkdir -p "$work/munge" "$work/spool" "$work/state" "$work/run"
chmod 700 "$work/munge"
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/munge/munge.key"
munged --foreground --force --key-file="$work/munge/munge.key" --socket="$work/munge/socket" \
  --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/seed" --log-file="$work/munged.log" \
  --num-threads=2 >"$work/munged.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/munge/socket" ] && break; sleep 0.1; done
[ -S "$work/munge/socket" ] || fail "munged did not start"

node=trovix-test-node
cpus=$(nproc)
[ "$cpus" -ge 2 ] || cpus=2
cat > "$work/slurm.conf" <<EOF
ClusterName=trovix-test
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
SlurmdTimeout=30
InactiveLimit=0
MinJobAge=300
NodeName=$node NodeHostname=$(hostname) NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
echo "ConstrainCores=no" > "$work/cgroup.conf"
export SLURM_CONF=$work/slurm.conf
slurmctld -D -i -f "$SLURM_CONF" >"$work/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N "$node" -f "$SLURM_CONF" >"$work/slurmd.out" 2>&1 &
pids+=($!)
for _ in $(seq 300); do
  state=$(sinfo -h -n "$node" -o %T 2>/dev/null || true)
  [ "$state" = idle ] && break
  sleep 0.1
done
[ "$state" = idle ] || fail "the node did not come up (state '$state')"

# A short document with a soundtrack, and the renders of one machine.
cd "$work/run"
"$trovix" new show.demo --layers 2 >/dev/null
"$trovix" add show.demo --layer 0 --at 0 --duration 2 --effect "Squareroot plasma" >/dev/null
"$trovix" add show.demo --layer 1 --at 0 --duration 2 --effect "Fill gradiant circle" --set "X=0.3+0.2*x" >/dev/null
ffmpeg -v error -f lavfi -i 'sine=f=1000:d=2' -ar 44100 music.wav
"$trovix" soundtrack show.demo music.wav >/dev/null
render=(--size 48x32 --fps 10)
"$trovix" render show.demo --output png -o one "${render[@]}" >/dev/null
"$trovix" render show.demo --output movie -o one.mkv "${render[@]}" >/dev/null
export TROVIX=$trovix

# The decoded pictures (v) or sound (a) of a movie, as a checksum and a byte count.
digest() {
  local as=rawvideo
  [ "$2" = a ] && as=s16le
  ffmpeg -v error -i "$1" -map "0:$2" -f "$as" - >"$work/decoded" || fail "$1 does not decode"
  [ -s "$work/decoded" ] || fail "$1 has no stream $2"
  md5sum <"$work/decoded"
}

# Waits for every job of the cluster to end; fails on a job that did not complete.
wait_for_jobs() {
  for _ in $(seq 600); do
    [ -z "$(squeue -h -o %i)" ] && break
    sleep 0.1
  done
  [ -z "$(squeue -h -o %i)" ] || fail "jobs still queued: $(squeue -h -o '%i %T %r')"
}

# PNG frames from a job array of 4 tasks, then a retry of task 3 alone.
sbatch --parsable -o "$work/run/array-%A_%a.log" --array=1-4 "$farm/slurm-render.sbatch" show.demo frames \
  "${render[@]}" >/dev/null
wait_for_jobs
diff -r one frames >/dev/null || fail "the frames of the job array differ from one render"
rm frames/frame_0000{10,11,12,13,14}.png
sbatch --parsable -o "$work/run/retry-%A_%a.log" --array=3 "$farm/slurm-render.sbatch" --parts 4 show.demo frames \
  "${render[@]}" >/dev/null
wait_for_jobs
diff -r one frames >/dev/null || fail "the retried task did not render its part again"

# Movie parts as a job array, then the join as a job that waits for the whole array.
array=$(sbatch --parsable -o "$work/run/movie-%A_%a.log" --array=1-4 "$farm/slurm-render.sbatch" show.demo \
  parts/show.mkv "${render[@]}")
mkdir -p parts
sbatch --parsable -o "$work/run/join-%j.log" --dependency=afterok:"$array" \
  --wrap "\"$trovix\" join parts/show.part*.mkv -o show.mkv --document show.demo" >/dev/null
wait_for_jobs
[ -f show.mkv ] || fail "the join job wrote no movie"
for stream in v a; do
  [ "$(digest show.mkv $stream)" = "$(digest one.mkv $stream)" ] ||
    fail "the joined movie's stream $stream differs from one render's"
done

# GNU parallel on this machine: the same parts, the same join.
parallel --halt now,fail=1 "\"$trovix\"" render show.demo --output movie -o par-{}.mkv --chunk {}/3 \
  "${render[@]}" ::: 1 2 3 >/dev/null
"$trovix" join par-*.mkv -o par.mkv --document show.demo >/dev/null
for stream in v a; do
  [ "$(digest par.mkv $stream)" = "$(digest one.mkv $stream)" ] ||
    fail "the movie joined from GNU parallel's parts differs in stream $stream"
done
echo "1 passed, 0 failed"
