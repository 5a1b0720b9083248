#!/usr/bin/env bash
# The manual page and --help name everything a user can set: every option --help lists is in the
# page's OPTIONS, and every environment variable the sources read (or set) is in the page's
# ENVIRONMENT and in --help; the settings file and the values it keeps beside the saved match are
# in FILES and in --help. A variable or option added to the code without a word for the user
# fails here.
set -euo pipefail
SRC=$1 KIVO=$2 PAGE=$1/data/kivo.6
failures=0
missing() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

help=$(env -u DISPLAY "$KIVO" --help)
# The page's words as a reader sees them: groff's \- is a plain '-'.
section() { sed -n "/^\\.SH $1\$/,/^\\.SH /p" "$PAGE" | sed 's/\\-/-/g'; }
options_page=$(section OPTIONS)
environment_page=$(section ENVIRONMENT)
files_page=$(section FILES)

options=$(grep -oE '^ +(-[a-z], )?--[a-z][a-z-]*' <<<"$help" | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || missing "--help lists no options"
for option in $options; do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$options_page" ||
    missing "option $option is not in the manual page's OPTIONS"
done

# Every name the sources hand to an environment call.
variables=$(grep -rhoE '(qEnvironmentVariable[A-Za-z]*|getenv|qgetenv|qputenv|environment\.value)\((QStringLiteral\()?"[A-Z][A-Z0-9_]+"' \
  "$SRC/src" | grep -oE '"[A-Z][A-Z0-9_]+"' | tr -d '"' | sort -u)
[ "$(wc -w <<<"$variables")" -ge 6 ] || missing "found only these variables in the sources: $variables"
for variable in $variables XDG_CONFIG_HOME; do
  grep -qxF ".B $variable" <<<"$environment_page" ||
    missing "variable $variable is not in the manual page's ENVIRONMENT"
  grep -qE "^  $variable\\b" <<<"$help" || missing "variable $variable is not in --help"
done

settings_file=$(grep -rhoE '"/Omtu/[A-Za-z]+\.conf"' "$SRC/src" | tr -d '"' | sort -u)
[ -n "$settings_file" ] || missing "no settings file found in the sources"
for file in $settings_file; do
  grep -qF "$file" <<<"$files_page" || missing "file ~/.config$file is not in the manual page's FILES"
  grep -qF "$file" <<<"$help" || missing "file ~/.config$file is not in --help"
done
for value in winscore portmapping discovery lastaddress; do
  grep -qF "$value" <<<"$files_page" || missing "stored value $value is not in the manual page's FILES"
  grep -qF "$value" <<<"$help" || missing "stored value $value is not in --help"
done

[ "$failures" -eq 0 ] || exit 1
echo "documented: $(wc -w <<<"$options") options, $(wc -w <<<"$variables") variables, the settings file"
