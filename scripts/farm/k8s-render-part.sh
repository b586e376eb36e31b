#!/bin/sh
# The command of a Kubernetes Indexed Job that renders a demo document in parts
# (docs/farm.md): the pod of completion index JOB_COMPLETION_INDEX (0 to PARTS - 1) renders
# part JOB_COMPLETION_INDEX + 1 of PARTS.
#
#   k8s-render-part.sh show.demo frames [render options]
#
# PARTS must equal the Job's completions. TROVIX names the trovix program (default: trovix).
set -eu
document=$1
frames=$2
shift 2
: "${JOB_COMPLETION_INDEX:?the Job must be an Indexed Job}" "${PARTS:?set PARTS to the Job's completions}"
exec "${TROVIX:-trovix}" render "$document" --output png -o "$frames" \
  --chunk "$((JOB_COMPLETION_INDEX + 1))/$PARTS" "$@"
