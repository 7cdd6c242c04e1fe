#!/usr/bin/env bash
# The browser build's download, as a static host serves it compressed (gzip -9): every
# file of the site with its size and compressed size, then the total against the
# 1.5 MB budget.
# Usage: bench/web/site_size.sh [SITE_FOLDER]   (default build-web/site)
set -euo pipefail
site=${1:-build-web/site}
[ -f "$site/index.html" ] || { echo "site_size.sh: no index.html in $site (scripts/package-web.sh)" >&2; exit 1; }
budget=$((1536 * 1024))
total=0
total_raw=0
printf '%-40s %10s %10s\n' file bytes gzip-9
while IFS= read -r -d '' file; do
  raw=$(stat -c %s "$file")
  packed=$(gzip -9 -c "$file" | wc -c)
  total=$((total + packed))
  total_raw=$((total_raw + raw))
  printf '%-40s %10d %10d\n' "${file#"$site"/}" "$raw" "$packed"
done < <(find "$site" -type f -print0 | sort -z)
printf '%-40s %10d %10d\n' total "$total_raw" "$total"
printf 'gzip -9 total: %.2f MB of the 1.5 MB budget (%.0f %%)\n' "$(echo "$total / 1048576" | bc -l)" \
  "$(echo "100 * $total / $budget" | bc -l)"
