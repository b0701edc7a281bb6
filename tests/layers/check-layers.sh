#!/usr/bin/env bash
# Fails when an include runs up the layers or two units include each other.
#   check-layers.sh ROOT
# Layers, lowest first: base/ (UTF-8, errors), platform/ (the OS seam),
# engine/ (rules, matcher, smileys, decoder), input/ (hook, output, settings),
# app/. A file may include its own folder and the folders below it. A unit is
# a .h with its .cpp; no two units may include each other.
set -uo pipefail
ROOT=${1:-$(dirname "$0")/../..}
cd "$ROOT" || exit 2

allowed() {  # FOLDER -> the folders its files may include
  case $1 in
    base) echo "base" ;;
    platform) echo "base platform" ;;
    engine) echo "base platform engine" ;;
    input) echo "base platform engine input" ;;
    app) echo "base platform engine input app" ;;
  esac
}

status=0
includes() {  # FILE -> the project paths it includes, one a line
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

# Up the layers.
for layer in base platform engine input app; do
  [ -d "$layer" ] || continue
  ok=" $(allowed "$layer") "
  while IFS= read -r file; do
    while IFS= read -r inc; do
      top=${inc%%/*}
      [ "$top" = "$inc" ] && continue  # a system or same-folder header
      case $ok in *" $top "*) ;; *)
        echo "layers: $file includes $inc (a $layer/ file may include only:$ok)"
        status=1 ;;
      esac
    done < <(includes "$file")
  done < <(find "$layer" -name '*.h' -o -name '*.cpp' | sort)
done

# Units that include each other (X.h/X.cpp including Y.h while Y.h/Y.cpp include X.h) fail.
declare -A deps
while IFS= read -r file; do
  unit=${file%.*}
  while IFS= read -r inc; do
    target=${inc%.*}
    [ "$target" = "$unit" ] && continue
    deps["$unit"]+=" $target "
  done < <(includes "$file")
done < <(find base platform engine input app tools -name '*.h' -o -name '*.cpp' 2>/dev/null | sort)
for unit in "${!deps[@]}"; do
  for other in ${deps[$unit]}; do
    if [[ "$unit" < "$other" && "${deps[$other]:-}" == *" $unit "* ]]; then
      echo "layers: $unit and $other include each other"
      status=1
    fi
  done
done

[ $status -eq 0 ] && echo "layers: clean"
exit $status
