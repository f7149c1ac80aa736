# throwaway-postgres.sh — sourced by tools/test and tools/bench: a PostgreSQL 15 server of its own
# for one run, in a temporary folder, on a free port of 127.0.0.1, trusting local connections.
#
#   qx_postgres_start   starts it and exports QX_TEST_POSTGRES_URL (postgresql://postgres@127.0.0.1:PORT/postgres)
#   qx_postgres_stop    stops it and removes its folder (safe to call twice, and when nothing started)
#
# The caller stops it in an EXIT trap, so that a failing run does not leave the server behind.

qx_postgres_bin=/usr/lib/postgresql/15/bin
qx_postgres_dir=""

# Runs a server program as the owner of the data folder: postgres when we are root (the server
# refuses to run as root), ourselves otherwise.
qx_postgres_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

qx_postgres_free_port() {
  local python=python3
  if [ -x /usr/bin/python3 ]; then python=/usr/bin/python3; fi
  "$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

qx_postgres_start() {
  if [ ! -x "$qx_postgres_bin/initdb" ]; then
    echo "throwaway-postgres: $qx_postgres_bin/initdb not found (Debian package postgresql-15)" >&2
    return 1
  fi
  qx_postgres_dir=$(mktemp -d "${TMPDIR:-/tmp}/quarnix-postgres.XXXXXX")
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$qx_postgres_dir"
  fi
  chmod 700 "$qx_postgres_dir"
  qx_postgres_as_owner "$qx_postgres_bin/initdb" -D "$qx_postgres_dir/data" -U postgres -A trust -E UTF8 \
    --locale=C.UTF-8 --no-sync >"$qx_postgres_dir/initdb.log" 2>&1 || {
    cat "$qx_postgres_dir/initdb.log" >&2
    return 1
  }
  # Another program may take the port between the look and the start: a few tries.
  local attempt port
  for attempt in 1 2 3 4 5; do
    port=$(qx_postgres_free_port)
    if qx_postgres_as_owner "$qx_postgres_bin/pg_ctl" -D "$qx_postgres_dir/data" -l "$qx_postgres_dir/server.log" -w \
      -o "-k $qx_postgres_dir -c listen_addresses=127.0.0.1 -p $port -F" start >/dev/null 2>&1; then
      export QX_TEST_POSTGRES_URL="postgresql://postgres@127.0.0.1:$port/postgres"
      echo "throwaway-postgres: PostgreSQL on 127.0.0.1:$port" >&2
      return 0
    fi
  done
  cat "$qx_postgres_dir/server.log" >&2 2>/dev/null || true
  echo "throwaway-postgres: the server did not start" >&2
  return 1
}

qx_postgres_stop() {
  if [ -z "$qx_postgres_dir" ]; then return 0; fi
  if [ -f "$qx_postgres_dir/data/postmaster.pid" ]; then
    qx_postgres_as_owner "$qx_postgres_bin/pg_ctl" -D "$qx_postgres_dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$qx_postgres_dir"
  qx_postgres_dir=""
  unset QX_TEST_POSTGRES_URL
}
