#!/usr/bin/env bash
# A Slurm job array that renders a demo document in parts, one part per array task.
#
#   sbatch --array=1-8 scripts/farm/slurm-render.sbatch show.demo frames [render options]
#
# Task SLURM_ARRAY_TASK_ID renders part SLURM_ARRAY_TASK_ID of SLURM_ARRAY_TASK_COUNT
# (--chunk I/N): the array's indices must be 1 to N. PNG frames carry their frame numbers,
# so all tasks write into the same directory and the result is that of one machine. The
# options after the two names go to trovix render (--size, --fps, --from, --to, ...);
# TROVIX names the trovix program (default: trovix on the PATH).
#SBATCH --job-name=trovix-render
#SBATCH --cpus-per-task=8
#SBATCH --output=trovix-render-%A_%a.log
set -euo pipefail
document=$1
frames=$2
shift 2
exec "${TROVIX:-trovix}" render "$document" --output png -o "$frames" \
  --chunk "${SLURM_ARRAY_TASK_ID}/${SLURM_ARRAY_TASK_COUNT}" --jobs "${SLURM_CPUS_PER_TASK:-1}" "$@"
