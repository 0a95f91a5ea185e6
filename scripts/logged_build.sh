# Sourced by the build scripts: logged_build DIR [cmake --build arguments...] builds in DIR
# with the whole output in DIR/build.log and the build's progress on the screen: on a
# terminal one line that follows the build, else a line for each new percentage. When the
# build fails, its errors are shown from the log and the function returns 1.

logged_build() {
  local - dir=$1
  shift
  set -o pipefail # the build's status, not the progress filter's
  echo "== $dir: build (whole log in $dir/build.log)"
  if cmake --build "$dir" "$@" 2>&1 | tee "$dir/build.log" | show_build_progress; then
    return 0
  fi
  grep -E -B2 -A8 'error|Error' "$dir/build.log" | head -80
  echo "== $dir: build failed (whole log in $dir/build.log)"
  return 1
}

# The [ n%] lines of a build's output, from standard input.
show_build_progress() {
  local line last=""
  if [ -t 1 ]; then
    local width=$(($(tput cols 2>/dev/null || echo 80) - 1))
    while IFS= read -r line; do
      [[ $line =~ ^\[\ *[0-9]+%\] ]] && printf '\r\033[K%s' "${line:0:width}"
    done
    printf '\r\033[K'
  else
    while IFS= read -r line; do
      if [[ $line =~ ^\[\ *([0-9]+)%\] ]] && [ "${BASH_REMATCH[1]}" != "$last" ]; then
        last=${BASH_REMATCH[1]}
        echo "$line"
      fi
    done
  fi
  return 0
}
