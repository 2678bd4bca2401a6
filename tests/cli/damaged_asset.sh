#!/bin/sh
# One case of the damaged-asset table: copies the packaged assets, damages one file, runs the bot on
# the copy, and checks that the run ends by itself with the expected status and a log line that names
# the file. A signal or a hang fails the case.
#
#   damaged_asset.sh MAKEOVER ASSETS WORK FILE DAMAGE STATUS [NAME [ARGS...]]
#
# FILE is relative to ASSETS ("Data/OptionData.json"); NAME is what the log line must hold (by default
# FILE without its extension). DAMAGE is one of
#   truncate        the first half of the file
#   empty           no bytes
#   nesting         arrays nested 100000 deep
#   garbage         bytes that are no format at all
#   huge-png        a valid PNG that declares 100000 x 100000 pixels
#   text:JSON       the whole file replaced by JSON (a document of the wrong shape or types)
#   sed:EXPR        the file edited with sed -E EXPR (a wrong type or an index out of range in place)
set -u
makeover=$1 assets=$2 work=$3 file=$4 damage=$5 status=$6
name=${7:-${file%.*}}
[ $# -gt 7 ] && shift 7 || shift $#

rm -rf "$work" && mkdir -p "$work/data" || exit 2
cp -R "$assets" "$work/assets" || exit 2
target=$work/assets/$file
[ -f "$target" ] || { echo "no packaged file $file"; exit 2; }
size=$(wc -c <"$target")
case $damage in
  truncate) head -c $((size / 2)) "$target" >"$target.cut" && mv "$target.cut" "$target" ;;
  empty) : >"$target" ;;
  nesting) head -c 100000 /dev/zero | tr '\0' '[' >"$target" ;;
  garbage) printf '\001\377\376garbage\000\n{[' >"$target" ;;
  huge-png)
    printf '\211\120\116\107\015\012\032\012\000\000\000\015\111\110\104\122\000\001\206\240\000\001\206\240\010\006\000\000\000\250\122\013\310\000\000\000\013\111\104\101\124\170\234\143\140\100\005\000\000\020\000\001\071\275\217\145\000\000\000\000\111\105\116\104\256\102\140\202' >"$target" ;;
  text:*) printf '%s\n' "${damage#text:}" >"$target" ;;
  sed:*)
    sed -E "${damage#sed:}" "$target" >"$target.new" && mv "$target.new" "$target"
    cmp -s "$target" "$assets/$file" && { echo "the damage \"$damage\" left $file as it was"; exit 2; } ;;
  *) echo "unknown damage $damage"; exit 2 ;;
esac

# The bot gives a level up after 180 s of game time, which a headless run plays in seconds: a minute
# of wall time is a hang.
timeout -s KILL 60 "$makeover" --headless --autoplay 1 --assets "$work/assets" --data-dir "$work/data" "$@" \
  >"$work/out.txt" 2>&1
got=$?
cat "$work/out.txt"
if [ $got -eq 137 ]; then echo "FAIL: $file ($damage) hung: killed after 60 s"; exit 1; fi
if [ $got -gt 128 ]; then echo "FAIL: $file ($damage) ended by signal $((got - 128))"; exit 1; fi
if [ $got -ne "$status" ]; then echo "FAIL: $file ($damage) exited $got, expected $status"; exit 1; fi
if ! grep -F -q -- "$name" "$work/out.txt"; then
  echo "FAIL: $file ($damage): no log line names \"$name\""
  exit 1
fi
rm -rf "$work"
echo "ok: $file ($damage) exited $got and named \"$name\""
