#!/usr/bin/env bash
# Writes the showcase's soundtrack, examples/showcase-soundtrack.ogg: 16 s of music made
# from formulas by ffmpeg (a kick on every beat at 120 beats a minute, a bass and an
# arpeggio over A, F, C and G, four seconds each as the showcase's four scenes, and a
# slowly moving pad), faded in and out, as Opus in Ogg.
#   scripts/make-soundtrack.sh [OUTPUT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/examples/showcase-soundtrack.ogg}

root_note='if(lt(t,4),110,if(lt(t,8),87.307,if(lt(t,12),130.813,97.999)))' # A2, F2, C3, G2
beat='mod(t,0.5)'
step='mod(t,0.25)'
chord='(1+0.25*eq(mod(floor(t*4),4),1)+0.5*eq(mod(floor(t*4),4),2)+eq(mod(floor(t*4),4),3))' # root, third, fifth, octave
kick="0.5*sin(2*PI*(45+110*exp(-30*$beat))*$beat)*exp(-7*$beat)"
bass="0.18*sin(2*PI*$root_note*t)*(1-exp(-60*$beat))*exp(-2.5*$beat)"
lead="0.10*sin(2*PI*2*$root_note*$chord*t)*exp(-7*$step)"
pad="0.05*sin(2*PI*3*$root_note*t+0.5*sin(2*PI*0.25*t))"
fade="min(1,min(t*2,(16-t)/1.5))"
left="($kick+$bass+0.7*$lead+$pad)*$fade"
right="($kick+$bass+1.05*$lead+$pad)*$fade"
# Commas inside a filter's arguments are escaped for the filter graph.
ffmpeg -v error -y -f lavfi -i "aevalsrc=${left//,/\\,}|${right//,/\\,}:s=48000:d=16" \
  -c:a libopus -b:a 64k "$out"
echo "soundtrack: $out"
