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
