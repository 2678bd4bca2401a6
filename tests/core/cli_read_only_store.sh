#!/bin/sh
# A data folder that cannot be written: the game plays with the stored record, says why progress
# cannot be saved, and a headless run exits 3 because the save at quit failed. The record is unchanged.
# Usage: cli_read_only_store.sh MAKEOVER DATA_DIR   (exit 77: this system cannot make a folder read-only)
game=$1
dir=$2
rm -rf "$dir" && mkdir -p "$dir" || exit 1
"$game" --headless --frames 30 --data-dir "$dir" >/dev/null 2>&1 || { echo "the first run failed"; exit 1; }
before=$("$game" --print-save --data-dir "$dir")
[ -n "$before" ] || { echo "the first run stored no record"; exit 1; }
if [ "$(id -u)" = 0 ]; then
  chattr +i "$dir" 2>/dev/null || { echo "chattr +i is not available here"; exit 77; }
  unlock() { chattr -i "$dir"; }
else
  chmod a-w "$dir" || exit 77
  unlock() { chmod u+w "$dir"; }
fi
out=$("$game" --headless --frames 120 --data-dir "$dir" 2>&1)
rc=$?
after=$("$game" --print-save --data-dir "$dir" 2>/dev/null)
unlock
echo "$out"
[ "$rc" -eq 3 ] || { echo "exit status $rc, not 3"; exit 1; }
echo "$out" | grep -q "progress could not be saved at quit" || { echo "the quit failure was not reported"; exit 1; }
echo "$out" | grep -q "can only be read" || { echo "the read-only store was not reported"; exit 1; }
[ "$after" = "$before" ] || { echo "the record changed"; exit 1; }
echo "ok"
