# Database servers for the tests of the database layer, sourced by scripts/test.sh.
#
# vxm_services_start starts a MariaDB server and a PostgreSQL server in a temporary directory,
# listening on loopback ports only, writes a private unixODBC configuration (MariaDB, SQLite
# and PostgreSQL data sources, and a MariaDB one whose connections use GBK) and exports the
# connection details in VXM_DB_* variables.
# vxm_services_stop stops the servers and removes the directory. A server that cannot start
# is reported and its variables stay unset; VXM_DB_SERVICES tells the tests that they run under
# test.sh, so that a missing server fails them instead of skipping them.

vxm_services_dir=""
vxm_mariadb_pid=""
vxm_pg_bin=""

vxm_free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

# Waits up to 30 seconds for a command to succeed.
vxm_wait_for() {
  local i
  for i in $(seq 1 300); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

vxm_services_start() {
  vxm_services_dir="$(mktemp -d /tmp/vxm-db.XXXXXX)"
  chmod 755 "$vxm_services_dir"
  local dir="$vxm_services_dir"
  local password="vxm-test-$$-$RANDOM"
  local me; me="$(id -un)"

  # MariaDB: own data directory, socket and port, as the current user.
  local myport; myport="$(vxm_free_port)"
  mkdir -p "$dir/mariadb"
  if mariadb-install-db --no-defaults --datadir="$dir/mariadb/data" --user="$me" \
       --auth-root-authentication-method=socket --skip-test-db >"$dir/mariadb/install.log" 2>&1; then
    mariadbd --no-defaults --datadir="$dir/mariadb/data" --socket="$dir/mariadb/socket" \
      --port="$myport" --bind-address=127.0.0.1 --user="$me" --pid-file="$dir/mariadb/pid" \
      --innodb-buffer-pool-size=32M --skip-log-bin --character-set-server=utf8mb4 \
      >"$dir/mariadb/server.log" 2>&1 &
    vxm_mariadb_pid=$!
    if vxm_wait_for mariadb --no-defaults -S "$dir/mariadb/socket" -u "$me" -e "SELECT 1"; then
      mariadb --no-defaults -S "$dir/mariadb/socket" -u "$me" -e "
        CREATE DATABASE vxmtest CHARACTER SET utf8mb4;
        CREATE USER 'vxm'@'127.0.0.1' IDENTIFIED BY '$password';
        GRANT ALL ON vxmtest.* TO 'vxm'@'127.0.0.1';"
      export VXM_DB_MYSQL_SOURCE="vxmtest@127.0.0.1:$myport"
      export VXM_DB_MYSQL_USER="vxm" VXM_DB_MYSQL_PASSWORD="$password"
    else
      echo "test-services: MariaDB did not start; see $dir/mariadb/server.log" >&2
    fi
  else
    echo "test-services: mariadb-install-db failed; see $dir/mariadb/install.log" >&2
  fi

  # PostgreSQL: initdb refuses to run as root, so the cluster belongs to an unprivileged user.
  vxm_pg_bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
  local pgport; pgport="$(vxm_free_port)"
  local runas=()
  if [ "$(id -u)" = 0 ]; then runas=(runuser -u nobody --); fi
  mkdir -p "$dir/pg"
  printf '%s\n' "$password" >"$dir/pg/pwfile"
  if [ "$(id -u)" = 0 ]; then chown -R nobody "$dir/pg"; fi
  if [ -n "$vxm_pg_bin" ] &&
     "${runas[@]}" "$vxm_pg_bin/initdb" -D "$dir/pg/data" -U vxm --pwfile="$dir/pg/pwfile" \
       -A scram-sha-256 -E UTF8 --no-sync >"$dir/pg/initdb.log" 2>&1 &&
     "${runas[@]}" "$vxm_pg_bin/pg_ctl" -D "$dir/pg/data" -l "$dir/pg/server.log" -w \
       -o "-p $pgport -k $dir/pg -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null 2>&1 &&
     PGPASSWORD="$password" "$vxm_pg_bin/createdb" -h 127.0.0.1 -p "$pgport" -U vxm vxmtest; then
    export VXM_DB_PG_READY=1
  else
    echo "test-services: PostgreSQL did not start; see $dir/pg" >&2
  fi
  rm -f "$dir/pg/pwfile"

  # A private unixODBC configuration.
  local drivers=/usr/lib/x86_64-linux-gnu/odbc
  cat >"$dir/odbcinst.ini" <<INI
[VXM MariaDB]
Driver=$drivers/libmaodbc.so
[VXM SQLite3]
Driver=$drivers/libsqlite3odbc.so
[VXM PostgreSQL]
Driver=$drivers/psqlodbcw.so
INI
  cat >"$dir/odbc.ini" <<INI
[vxm_mariadb]
Driver=VXM MariaDB
Server=127.0.0.1
Port=$myport
Database=vxmtest
[vxm_mariadb_gbk]
Driver=VXM MariaDB
Server=127.0.0.1
Port=$myport
Database=vxmtest
CHARSET=gbk
[vxm_sqlite]
Driver=VXM SQLite3
Database=$dir/test.sqlite
[vxm_postgres]
Driver=VXM PostgreSQL
Servername=127.0.0.1
Port=$pgport
Database=vxmtest
INI
  export ODBCSYSINI="$dir" ODBCINI="$dir/odbc.ini" VXM_DB_SERVICES=1
  export VXM_DB_ODBC_SQLITE="vxm_sqlite"
  if [ -n "${VXM_DB_MYSQL_SOURCE:-}" ]; then
    export VXM_DB_ODBC_MYSQL="vxm_mariadb" VXM_DB_ODBC_MYSQL_GBK="vxm_mariadb_gbk"
  fi
  if [ -n "${VXM_DB_PG_READY:-}" ]; then
    export VXM_DB_ODBC_POSTGRES="vxm_postgres" VXM_DB_PG_USER="vxm" VXM_DB_PG_PASSWORD="$password"
  fi
}

vxm_services_stop() {
  [ -n "$vxm_services_dir" ] || return 0
  local dir="$vxm_services_dir"
  if [ -n "$vxm_mariadb_pid" ]; then
    kill "$vxm_mariadb_pid" 2>/dev/null || true
    wait "$vxm_mariadb_pid" 2>/dev/null || true
  fi
  if [ -f "$dir/pg/data/postmaster.pid" ]; then
    local runas=()
    if [ "$(id -u)" = 0 ]; then runas=(runuser -u nobody --); fi
    "${runas[@]}" "$vxm_pg_bin/pg_ctl" -D "$dir/pg/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  vxm_services_dir=""
}
