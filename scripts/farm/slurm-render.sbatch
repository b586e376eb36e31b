#!/usr/bin/env bash
# A Slurm job array that renders a demo document in parts, one part per array task.
#
#   sbatch --array=1-16 scripts/farm/slurm-render.sbatch [--parts N] show.demo OUTPUT [render options]
#
# Task SLURM_ARRAY_TASK_ID renders part SLURM_ARRAY_TASK_ID of N (--chunk I/N). N is
# --parts N, else the variable PARTS, else the array's own 1-N (SLURM_ARRAY_TASK_MAX of an
# array of all of 1 to N); a task sent again alone (sbatch --array=7 ...) must be told N.
#
# OUTPUT is a directory for PNG frames (named by their frame numbers, so all tasks write
# into one directory and the result is that of one machine), or a movie file name
# (parts/show.mp4, .webm, .mov, .mkv, .avi): each task writes its part as
# parts/show.part07.mp4, which `trovix join` puts together. The options after the two names
# go to trovix render (--size, --fps, --from, --to, ...); TROVIX names the trovix program
# (default: trovix on the PATH). Render threads follow the task's CPUs
# (SLURM_CPUS_PER_TASK): ask for more with sbatch --cpus-per-task=N; the default is one,
# which every node has.
#SBATCH --job-name=trovix-render
#SBATCH --cpus-per-task=1
#SBATCH --output=trovix-render-%A_%a.log
set -euo pipefail

parts=${PARTS:-}
if [ "${1:-}" = "--parts" ]; then
  parts=${2:?--parts needs the number of parts}
  shift 2
fi
if [ $# -lt 2 ]; then
  echo "usage: sbatch --array=1-N $0 [--parts N] DOCUMENT OUTPUT [render options]" >&2
  exit 1
fi
document=$1
output=$2
shift 2

task=${SLURM_ARRAY_TASK_ID:?run as a Slurm job array: sbatch --array=1-N ...}
if [ -z "$parts" ]; then
  # An array of all of 1 to N tells N; a retry of some of its tasks does not.
  if [ "${SLURM_ARRAY_TASK_MIN:-}" = 1 ] && [ "${SLURM_ARRAY_TASK_COUNT:-}" = "${SLURM_ARRAY_TASK_MAX:-}" ]; then
    parts=$SLURM_ARRAY_TASK_MAX
  else
    echo "slurm-render: array task $task of ${SLURM_ARRAY_TASK_MIN:-?}-${SLURM_ARRAY_TASK_MAX:-?}:" \
      "give the number of parts (--parts N or PARTS=N) for an array that is not 1-N" >&2
    exit 1
  fi
fi

case "${output,,}" in
  *.mp4 | *.webm | *.mov | *.mkv | *.avi)
    # parts/show.mp4 -> parts/show.part07.mp4, numbered with as many digits as N has.
    number=$(printf "%0${#parts}d" "$task")
    kind=(--output movie -o "${output%.*}.part$number.${output##*.}")
    ;;
  *)
    kind=(--output png -o "$output")
    ;;
esac
exec "${TROVIX:-trovix}" render "$document" "${kind[@]}" --chunk "$task/$parts" \
  --jobs "${SLURM_CPUS_PER_TASK:-1}" "$@"
