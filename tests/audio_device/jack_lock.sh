#!/usr/bin/env bash
# The JACK tests' lock (private_jack.sh): two scripts that take the same server name never
# hold it at once, two of different names do, a script's own "wait" at its exit never
# waits for the lock's holder, and the lock is free again once the script has ended.
# Names of this test's own, so it never waits for (or holds up) a real server's test.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# holder NAME LABEL: takes the name, notes when it held it, keeps it for 1 s, and ends
# through an exit trap that waits for its children, as the server tests' cleanups do.
cat > "$work/holder.sh" <<'SCRIPT'
. "$1/private_jack.sh"
private_jack "$2" 2>/dev/null || exit 3
sleep 30 &
trap 'kill %1; wait' EXIT
date +%s%N > "$3.start"
sleep 1
date +%s%N > "$3.end"
SCRIPT
holder() { timeout 20 bash "$work/holder.sh" "$here" "$1" "$work/$2"; }
overlap() { # LABEL LABEL: whether their held spans overlap
  [ "$(cat "$work/$1.start")" -lt "$(cat "$work/$2.end")" ] &&
    [ "$(cat "$work/$2.start")" -lt "$(cat "$work/$1.end")" ]
}

same=tindlebay-locktest-$$-a
other=tindlebay-locktest-$$-b
holder "$same" first & first=$!
sleep 0.3
holder "$same" second & second=$!
holder "$other" beside & beside=$!
for pid in $first $second $beside; do
  wait "$pid" || fail "a holder ended with status $? (124: it hung at its exit)"
done
overlap first second && fail "two scripts held the name $same at once"
overlap first beside || fail "a script of another name waited for $same"

lock=/dev/shm/tindlebay-jack-$(id -u)-$same.lock
timeout 5 flock -x "$lock" true || fail "the lock on $same was still held after its scripts ended"
rm -f "$lock" "/dev/shm/tindlebay-jack-$(id -u)-$other.lock"
echo "one name at a time, other names beside it, free after the script"
