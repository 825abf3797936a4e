# Sourced by the scripts that build a library for Windows from Debian's own
# source package: ensure_deb_src PACKAGE VERSION BINARY makes apt find the
# source of PACKAGE at VERSION, with a deb-src entry copied from the archive
# the installed BINARY came from.
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

ensure_deb_src() {
    local package=$1 version=$2 binary=$3
    if apt-cache showsrc "$package=$version" 2>/dev/null | grep -q '^Package:'; then
        return 0
    fi
    local uri
    local installed
    installed=$(dpkg-query -W -f='${Version}' "$binary")
    uri=$(apt-cache policy "$binary" | awk -v v="$installed" '
        $1 == "***" || $1 == v { hit = ($2 == v || $3 == v); next }
        hit && $2 ~ /:\/\// { print $2; exit }')
    [ -n "$uri" ] || { echo "no archive offers $binary $installed" >&2; exit 1; }
    local entry
    entry=$( {
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] || continue
            awk -v u="$uri" 'BEGIN { RS = ""; ORS = "\n\n" }
                { split($0, lines, "\n"); types = 0; uris = 0
                  for (i in lines) {
                      if (lines[i] ~ /^Types:/ && lines[i] ~ /[ \t]deb([ \t]|$)/) types = 1
                      if (lines[i] ~ /^URIs:/) { n = split(lines[i], w, /[ \t]+/)
                          for (j = 2; j <= n; j++) if (w[j] == u || w[j] == u "/") uris = 1 } }
                  if (types && uris) { sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print } }' "$f"
        done
        for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$f" ] || continue
            awk -v u="$uri" '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i == u || $i == u "/") { sub(/^deb/, "deb-src"); print; break } }' "$f"
        done
    } )
    [ -n "$entry" ] || { echo "no apt source entry names $uri" >&2; exit 1; }
    local name=kestrum-vardel-src
    if grep -q '^Types:' <<<"$entry"; then
        printf '%s\n' "$entry" | "${sudo[@]}" tee "/etc/apt/sources.list.d/$name.sources" >/dev/null
    else
        printf '%s\n' "$entry" | "${sudo[@]}" tee "/etc/apt/sources.list.d/$name.list" >/dev/null
    fi
    "${sudo[@]}" apt-get update -qq
}

