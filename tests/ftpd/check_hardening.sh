#!/bin/sh
# The built programs carry Debian's hardening, as lintian's
# hardening-no-bindnow and hardening-no-fortify-functions look for it:
# a position-independent executable, relocations read-only and bound at
# start, the stack protector and fortified libc calls.
# Usage: check_hardening.sh PROGRAM...
status=0
for program in "$@"; do
  fail() { echo "$program: $1"; status=1; }
  readelf -h "$program" | grep -q 'Type: *DYN' || fail "not position-independent (PIE)"
  readelf -l "$program" | grep -q GNU_RELRO || fail "no read-only relocations (relro)"
  readelf -d "$program" | grep -Eq 'BIND_NOW|FLAGS_1.*NOW' || fail "relocations not bound at start (-z now)"
  symbols="$(readelf --dyn-syms -W "$program")"
  echo "$symbols" | grep -q '__stack_chk_fail' || fail "no stack protector"
  echo "$symbols" | grep -Eq '__[a-z]+_chk' || fail "no fortified libc calls"
done
[ $status -eq 0 ] && echo "hardened: $*"
exit $status
