# Waiting on what a window of the real game shows, for the scripts that drive it
# through X (sourced). Needs ImageMagick's import, convert and compare.

# picture_until WINDOW CONDITION FILE [REFERENCE]: takes pictures of WINDOW (an X window
# id, or root) into FILE until CONDITION holds, for about a minute at most: "drawn", the
# picture is not one colour; "other", it differs from the picture REFERENCE; "same", it
# is the picture REFERENCE again. Status 1 when it never did.
picture_until() {
  local window=$1 condition=$2 file=$3 reference=${4:-} difference
  for _ in $(seq 1 600); do
    if import -window "$window" "$file" 2>/dev/null; then
      case $condition in
        drawn)
          [ "$(convert "$file" -format '%[fx:standard_deviation > 0]' info: 2>/dev/null)" = 1 ] && return 0 ;;
        other | same)
          difference=$(compare -metric AE "$reference" "$file" null: 2>&1)
          [ "$condition" = other ] && [ "$difference" != 0 ] && return 0
          [ "$condition" = same ] && [ "$difference" = 0 ] && return 0 ;;
      esac
    fi
    sleep 0.1
  done
  return 1
}
