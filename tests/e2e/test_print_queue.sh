#!/usr/bin/env bash
# Printing to the system's print queue as a user of today would: a private cupsd of the test's own
# (Debian's cups-daemon, its own configuration, spool and logs in the test's folder, listening on
# a socket there, with a backend of the test's that copies each job into a folder), a queue on it,
# and ZARN_PRINTER='pdf:|lp -d QUEUE' with CUPS_SERVER naming the socket. A thought printed with F8
# and the collection printed with `zarn print` each reach the queue as a PDF with the thought's
# text. Skipped (exit status 77) with a line saying why where cupsd cannot run.
source "$(dirname "$0")/lib.sh"
zt_init "$1"
QUEUE=ZARNTEST
CUPS="$ZT_TMP/cups"
CUPSD_PID=""

skip() {
  echo "SKIP: $*"
  exit 77
}
stop_cupsd() {
  if [ -n "$CUPSD_PID" ]; then
    kill "$CUPSD_PID" 2>/dev/null || true
    wait "$CUPSD_PID" 2>/dev/null || true
    CUPSD_PID=""
  fi
}
trap 'stop_cupsd; zt_cleanup' EXIT

for tool in cupsd lpadmin lp pdftotext; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/deps.sh installs cups-daemon, cups-client and poppler-utils)"
done
[ "$(id -u)" -eq 0 ] || skip "a private cupsd needs root here (it runs its backends as the user lp)"
id lp >/dev/null 2>&1 || skip "there is no user lp for cupsd's backends"

# ---- the private cupsd ----
mkdir -p "$CUPS"/{conf,spool,cache,state,log,tmp,jobs}
cp -a /usr/lib/cups "$CUPS/serverbin"
cat >"$CUPS/serverbin/backend/zarntest" <<'SH'
#!/bin/sh
# Without arguments: the device it offers. With them: job-id user title copies options [file];
# the job's bytes are copied into the folder of the device URI, renamed into place when whole.
if [ $# -eq 0 ]; then echo 'direct zarntest "Unknown" "ZARN test queue"'; exit 0; fi
dir=${DEVICE_URI#zarntest:}
if [ -n "$6" ]; then cat "$6"; else cat; fi >"$dir/job-$1.part" && mv "$dir/job-$1.part" "$dir/job-$1"
SH
chmod 755 "$CUPS/serverbin/backend/zarntest"
# The user lp runs the backend: it must reach the folders and write the jobs' folder.
chmod 755 "$ZT_TMP" "$CUPS"
chmod 777 "$CUPS/jobs" "$CUPS/tmp"
cat >"$CUPS/conf/cupsd.conf" <<CONF
Listen $CUPS/cups.sock
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$CUPS/conf/cups-files.conf" <<CONF
ServerRoot $CUPS/conf
RequestRoot $CUPS/spool
CacheDir $CUPS/cache
StateDir $CUPS/state
TempDir $CUPS/tmp
ServerBin $CUPS/serverbin
DataDir /usr/share/cups
AccessLog $CUPS/log/access_log
ErrorLog $CUPS/log/error_log
PageLog $CUPS/log/page_log
User lp
Group lp
SystemGroup root
CONF
cupsd -f -c "$CUPS/conf/cupsd.conf" -s "$CUPS/conf/cups-files.conf" >"$CUPS/log/cupsd.out" 2>&1 &
CUPSD_PID=$!
export CUPS_SERVER="$CUPS/cups.sock"
for _ in $(seq 100); do
  [ -S "$CUPS_SERVER" ] && lpstat -r >/dev/null 2>&1 && break
  kill -0 "$CUPSD_PID" 2>/dev/null || break
  sleep 0.1
done
lpstat -r >/dev/null 2>&1 || skip "cupsd does not start here: $(cat "$CUPS/log/cupsd.out" "$CUPS/log/error_log" 2>/dev/null | tail -3)"
lpadmin -p "$QUEUE" -E -v "zarntest:$CUPS/jobs" -m raw 2>/dev/null || skip "cupsd takes no queue here"

fail() {
  echo "FAIL: $*" >&2
  tail -20 "$CUPS/log/error_log" >&2 2>/dev/null || true
  exit 1
}
# Waits for job N in the queue's folder and checks its text; $2 the text it must hold.
expect_job() {
  local job="$CUPS/jobs/job-$1"
  for _ in $(seq 100); do [ -f "$job" ] && break; sleep 0.1; done
  [ -f "$job" ] || fail "job $1 never reached the queue: $(lpstat -W all -o 2>&1 | tail -3)"
  [ "$(head -c 5 "$job")" = "%PDF-" ] || fail "job $1 is not a PDF"
  local text
  text=$(pdftotext -layout "$job" -)
  grep -qF "$2" <<<"$text" || fail "job $1 lacks \"$2\": $text"
}

# ---- F8: the thought to the queue ----
zt_start -e "ZARN_PRINTER=pdf:|lp -d $QUEUE" -e "CUPS_SERVER=$CUPS_SERVER"
zt_new_application
zt_new_thought "Through the queue"
zt_leave_categorizing
zt_send F5
zt_wait_for ">>>>> THOUGHT COLLECTED <<<<<"
zt_print_as_set
zt_wait_for "Sent to the command lp -d $QUEUE (a PDF)"
expect_job 1 "Through the queue"
zt_send Escape
zt_wait_for "Press a function key"
zt_send S-F9
zt_wait_for "ZT-EXIT 0"

# ---- zarn print: the collection to the queue ----
out=$(ZARN_PRINTER="pdf:|lp -d $QUEUE" "$ZT_BIN" print --collection) || fail "zarn print failed"
[ "$out" = "1 thought(s) printed, sent to the command lp -d $QUEUE (a PDF)" ] || fail "zarn print said: $out"
expect_job 2 "Through the queue"

# ---- a queue that is not there: PRINTER NOT AVAILABLE, exit 3 ----
status=0
err=$(ZARN_PRINTER="pdf:|lp -d NO-SUCH-QUEUE" "$ZT_BIN" print --collection 2>&1 >/dev/null) || status=$?
[ "$status" -eq 3 ] || fail "a missing queue gave exit status $status"
grep -qF "PRINTER NOT AVAILABLE" <<<"$err" || fail "a missing queue said: $err"

stop_cupsd
echo "print queue: ok"
