# Shared by the end-to-end scripts that run Windows programs under Wine, after
# lib/common.sh: paths as Windows sees them and batch files that set a Windows
# environment.

# winpath PATH: a Unix path as Wine sees it (drive Z:).
winpath() { echo "Z:${1//\//\\}"; }

# write_bat FILE LINE...: a batch file of these lines for Wine's cmd, which
# reads it in the console's OEM code page (437 here): the lines may hold any
# letter of that code page, such as those of "Zoë Ångström".
write_bat() {
  local file=$1
  shift
  { echo "@echo off"; printf '%s\n' "$@"; echo "exit /b %ERRORLEVEL%"; } | sed 's/$/\r/' |
    iconv -f UTF-8 -t CP437 >"$file"
}

# run_bat FILE: runs the batch file under Wine; its exit status is the script's.
run_bat() { wine cmd /c "$(winpath "$1")"; }

# The current user's Internet Settings, where Windows keeps the proxy programs should use.
# proxy_settings_on SERVER OVERRIDE: SERVER for every scheme, OVERRIDE the hosts that go direct.
# proxy_settings_off: the values gone again, as in a prefix where nobody set a proxy.
internet_settings='HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings'
proxy_settings_on() {
  wine reg add "$internet_settings" /v ProxyEnable /t REG_DWORD /d 1 /f >/dev/null &&
    wine reg add "$internet_settings" /v ProxyServer /d "$1" /f >/dev/null &&
    wine reg add "$internet_settings" /v ProxyOverride /d "$2" /f >/dev/null
}
proxy_settings_off() {
  local value
  for value in ProxyEnable ProxyServer ProxyOverride; do
    wine reg delete "$internet_settings" /v "$value" /f >/dev/null 2>&1 || true
  done
}
