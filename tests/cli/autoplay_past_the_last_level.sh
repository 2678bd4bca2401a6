#!/bin/sh
# The bot plays every level of the packaged catalogue in order, then one more: past the last level the
# menu's play button plays the last one again. Every level is its own (none falls back to the first),
# each is finished, and the run exits 0.
#
#   autoplay_past_the_last_level.sh MAKEOVER CATALOGUE WORK
#
# CATALOGUE is the packaged TextAssetManager/Level.txt, which gives the number of levels.
set -u
makeover=$1 catalogue=$2 work=$3
n=$(grep -o '"prefab"' "$catalogue" | wc -l)
[ "$n" -gt 0 ] || { echo "no level in $catalogue"; exit 2; }
rm -rf "$work"
out=$("$makeover" --headless --autoplay $((n + 1)) --data-dir "$work")
status=$?
echo "$out"
[ $status -eq 0 ] || { echo "exit status $status, expected 0"; exit 1; }
lines=$(echo "$out" | grep -c '^level [0-9]*: ')
[ "$lines" -eq $((n + 1)) ] || { echo "$lines levels played, expected $((n + 1))"; exit 1; }
k=1
for level in $(echo "$out" | sed -n 's/^level \([0-9]*\): .*/\1/p'); do
  expected=$k
  [ $k -gt "$n" ] && expected=$n
  [ "$level" -eq "$expected" ] || { echo "play $k was level $level, expected $expected"; exit 1; }
  k=$((k + 1))
done
if echo "$out" | grep -q 'fell back\|gave up'; then echo "a level fell back or was given up"; exit 1; fi
exit 0
