# throwaway-cups.sh — sourced by tools/test: a CUPS print server of its own for one run, in a
# temporary folder, on a free port of 127.0.0.1, with one queue that writes each job as a PDF file
# (printer-driver-cups-pdf), so that the tests print to a real printer and read what came out.
#
#   qx_cups_start   starts it and exports QX_TEST_CUPS_SERVER (127.0.0.1:PORT), QX_TEST_CUPS_PRINTER
#                   (the queue) and QX_TEST_CUPS_OUT (the folder of the printed PDF files); returns 1
#                   with the reason on stderr when it cannot start (the printing tests then skip)
#   qx_cups_stop    stops it and removes its folder (safe to call twice, and when nothing started)
#
# The server runs as root in a mount namespace of its own in which its configuration folder stands
# in for /etc/cups, so the PDF queue's settings (the folder of its files) are those of this run and
# nothing of the machine's own printing set-up is read or changed. The caller stops it in an EXIT
# trap, so that a failing run does not leave the server behind.

qx_cups_dir=""
qx_cups_pid=""

qx_cups_free_port() {
  local python=python3
  if [ -x /usr/bin/python3 ]; then python=/usr/bin/python3; fi
  "$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

qx_cups_start() {
  local need
  for need in /usr/sbin/cupsd /usr/sbin/lpadmin /usr/bin/lpstat /usr/lib/cups/backend/cups-pdf \
    /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/bin/unshare; do
    if [ ! -e "$need" ]; then
      echo "throwaway-cups: $need not found (Debian packages cups, cups-client, printer-driver-cups-pdf)" >&2
      return 1
    fi
  done
  if [ "$(id -u)" -ne 0 ]; then
    echo "throwaway-cups: the PDF queue's backend runs only under a print server started as root" >&2
    return 1
  fi
  qx_cups_dir=$(mktemp -d "${TMPDIR:-/tmp}/quarnix-cups.XXXXXX")
  chmod 755 "$qx_cups_dir"
  local etc="$qx_cups_dir/etc"
  mkdir -p "$etc/ppd" "$qx_cups_dir/spool/tmp" "$qx_cups_dir/cache" "$qx_cups_dir/state" "$qx_cups_dir/log" \
    "$qx_cups_dir/pdf-spool" "$qx_cups_dir/out"
  chmod 1777 "$qx_cups_dir/out" "$qx_cups_dir/spool/tmp"

  # Inside the server's namespace /etc/cups is $etc: every path below is seen from there.
  cat >"$etc/cups-files.conf" <<EOF
ServerRoot /etc/cups
RequestRoot $qx_cups_dir/spool
TempDir $qx_cups_dir/spool/tmp
CacheDir $qx_cups_dir/cache
StateDir $qx_cups_dir/state
AccessLog $qx_cups_dir/log/access_log
ErrorLog $qx_cups_dir/log/error_log
PageLog $qx_cups_dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
FileDevice No
EOF
  cat >"$etc/cups-pdf.conf" <<EOF
Out $qx_cups_dir/out
AnonDirName $qx_cups_dir/out
Spool $qx_cups_dir/pdf-spool
Label 1
Grp root
Log $qx_cups_dir/log
LogType 1
EOF

  local attempt port
  for attempt in 1 2 3 4 5; do
    port=$(qx_cups_free_port)
    cat >"$etc/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
MaxJobs 100
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Location /admin>
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow from 127.0.0.1
  </Limit>
</Policy>
EOF
    setsid unshare --mount --propagation private /bin/sh -c \
      'mount --bind "$1" /etc/cups && exec /usr/sbin/cupsd -f -c /etc/cups/cupsd.conf -s /etc/cups/cups-files.conf' \
      qx-cups "$etc" >"$qx_cups_dir/log/cupsd.out" 2>&1 </dev/null &
    qx_cups_pid=$!
    local tries
    for tries in $(seq 1 50); do
      if lpstat -h "127.0.0.1:$port" -r >/dev/null 2>&1; then break; fi
      if ! kill -0 "$qx_cups_pid" 2>/dev/null; then break; fi
      sleep 0.1
    done
    if lpstat -h "127.0.0.1:$port" -r >/dev/null 2>&1; then
      if lpadmin -h "127.0.0.1:$port" -p QuarnixPDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
        >>"$qx_cups_dir/log/cupsd.out" 2>&1; then
        export QX_TEST_CUPS_SERVER="127.0.0.1:$port"
        export QX_TEST_CUPS_PRINTER=QuarnixPDF
        export QX_TEST_CUPS_OUT="$qx_cups_dir/out"
        echo "throwaway-cups: CUPS on 127.0.0.1:$port, queue QuarnixPDF" >&2
        return 0
      fi
    fi
    qx_cups_kill
  done
  cat "$qx_cups_dir/log/cupsd.out" "$qx_cups_dir/log/error_log" >&2 2>/dev/null || true
  echo "throwaway-cups: the print server did not start" >&2
  return 1
}

qx_cups_kill() {
  if [ -n "$qx_cups_pid" ] && kill -0 "$qx_cups_pid" 2>/dev/null; then
    kill -TERM "$qx_cups_pid" 2>/dev/null || true
    local tries
    for tries in $(seq 1 50); do
      kill -0 "$qx_cups_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$qx_cups_pid" 2>/dev/null || true
    wait "$qx_cups_pid" 2>/dev/null || true
  fi
  qx_cups_pid=""
}

qx_cups_stop() {
  qx_cups_kill
  if [ -n "$qx_cups_dir" ]; then rm -rf "$qx_cups_dir"; fi
  qx_cups_dir=""
  unset QX_TEST_CUPS_SERVER QX_TEST_CUPS_PRINTER QX_TEST_CUPS_OUT
}
