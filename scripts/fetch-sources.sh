#!/usr/bin/env bash
# Fetches and unpacks the third-party source trees that the build needs, from Debian trixie's
# source packages, into a cache outside the clone. Every download is checked against its pinned
# SHA-256; a finished tree is marked with a stamp and reused as long as the stamp matches.
#
#   fetch-sources.sh juce      -> prints the JUCE 8 tree
#   fetch-sources.sh vst3sdk   -> prints the VST3 SDK tree (for the validator)
set -euo pipefail

cache="${SOLVAR_CACHE:-$HOME/.cache/solvar}"
what="${1:?usage: fetch-sources.sh juce|vst3sdk}"

juceVersion="8.0.6+ds-2"
juceFiles=(
    "juce_8.0.6+ds.orig.tar.xz 4126ec8066866a1ccbc9cdd2beac712fd51e55ac7f24d8fdc45077b187a358ef"
    "juce_8.0.6+ds-2.debian.tar.xz 98f781365d85d35639b5c47416b769c3d68ad9858c8559fc6c80bb95710976a1"
)
sdkVersion="3.7.10.14+~4.13.3-4"
sdkFiles=(
    "vst3sdk_3.7.10.14+~4.13.3.orig.tar.gz 0c9fa7b578f8549d6ce6efeb427e9c7df8ca0e018bea13a523b78bb167663b81"
    "vst3sdk_3.7.10.14+~4.13.3.orig-base.tar.gz b9eb5c1e57ca2ef6b2560dd0e13822dd5a51e437b8f5a6c421b099d621d2bffb"
    "vst3sdk_3.7.10.14+~4.13.3.orig-cmake.tar.gz f4699e910a67e585d7d177b2a48f6aa43706b3f073c8e454615f094484374349"
    "vst3sdk_3.7.10.14+~4.13.3.orig-pluginterfaces.tar.gz fd426c6b26ef93fdfdc8aef7e9b836c1bf43f25b8a1ef4c0642a41fb9250ab8a"
    "vst3sdk_3.7.10.14+~4.13.3.orig-public-sdk.tar.gz ca1f70406b36f0763c799085c67deed5befc69514cc2b9cacb804512e95db335"
)

log() { echo "fetch-sources: $*" >&2; }

# A private apt configuration whose only source is trixie's deb-src, on the same mirror as the
# machine's own bookworm entry, so no host name is written down anywhere.
aptDir="$cache/apt"
aptOpts=(-o "Dir::Etc::SourceList=$aptDir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
         -o "Dir::State::Lists=$aptDir/lists" -o "Dir::Cache=$aptDir/cache"
         -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")

mirrorUri() {
    local uri=""
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        uri=$(awk '/^URIs:/ { for (i = 2; i <= NF; ++i) if ($i !~ /security/) { print $i; exit } }' \
                  /etc/apt/sources.list.d/debian.sources)
    fi
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(awk '$1 == "deb" { for (i = 2; i <= NF; ++i) if ($i ~ /:\/\//) { print $i; exit } }' \
                  /etc/apt/sources.list | grep -v security | head -n 1)
    fi
    [ -n "$uri" ] || { log "no Debian mirror found in the apt configuration"; exit 1; }
    echo "$uri"
}

prepareApt() {
    [ -f "$aptDir/lists/.updated" ] && return 0
    mkdir -p "$aptDir/lists/partial" "$aptDir/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(mirrorUri) trixie main" \
        > "$aptDir/sources.list"
    log "updating trixie source index"
    apt-get "${aptOpts[@]}" -qq update >&2
    touch "$aptDir/lists/.updated"
}

# download PACKAGE=VERSION DIR "NAME SHA256"...: fetches each named file of the source package
# into DIR unless a copy with the right checksum is already there.
download() {
    local spec="$1" dir="$2"; shift 2
    mkdir -p "$dir"
    local entry name sum uris=""
    for entry in "$@"; do
        read -r name sum <<< "$entry"
        if [ -f "$dir/$name" ] && echo "$sum  $dir/$name" | sha256sum -c --status; then
            continue
        fi
        if [ -z "$uris" ]; then
            prepareApt
            uris=$(apt-get "${aptOpts[@]}" source --print-uris -qq "$spec")
        fi
        local uri
        uri=$(echo "$uris" | awk -v n="$name" '$2 == n { gsub("\047", "", $1); print $1 }')
        [ -n "$uri" ] || { log "apt does not offer $name"; exit 1; }
        log "downloading $name"
        /usr/lib/apt/apt-helper download-file "$uri" "$dir/$name.part" "SHA256:$sum" >&2
        mv "$dir/$name.part" "$dir/$name"
        echo "$sum  $dir/$name" | sha256sum -c --status || { log "checksum mismatch: $name"; exit 1; }
    done
}

stampOf() { printf '%s\n' "$@" | sha256sum | cut -d' ' -f1; }

fetchJuce() {
    local dest="$cache/juce-8.0.6" stamp
    stamp=$(stampOf "$juceVersion" "${juceFiles[@]}" v1)
    if [ "$(cat "$dest/.solvar-stamp" 2>/dev/null)" = "$stamp" ]; then echo "$dest"; return; fi

    download "juce=$juceVersion" "$cache/downloads" "${juceFiles[@]}"
    rm -rf "$dest" "$dest.tmp"
    mkdir -p "$dest.tmp"
    tar -xf "$cache/downloads/juce_8.0.6+ds.orig.tar.xz" -C "$dest.tmp" --strip-components=1
    tar -xf "$cache/downloads/juce_8.0.6+ds-2.debian.tar.xz" -C "$dest.tmp"
    # Debian's patches link juceaide against the system's zlib/png/jpeg, which the +ds tarball
    # no longer bundles.
    local patch
    while read -r patch; do
        case "$patch" in ""|\#*) continue ;; esac
        patch -d "$dest.tmp" -p1 -s --no-backup-if-mismatch < "$dest.tmp/debian/patches/$patch"
    done < "$dest.tmp/debian/patches/series"
    echo "$stamp" > "$dest.tmp/.solvar-stamp"
    mv "$dest.tmp" "$dest"
    log "JUCE ready in $dest"
    echo "$dest"
}

fetchSdk() {
    local dest="$cache/vst3sdk-3.7.10.14" stamp
    stamp=$(stampOf "$sdkVersion" "${sdkFiles[@]}" v1)
    if [ "$(cat "$dest/.solvar-stamp" 2>/dev/null)" = "$stamp" ]; then echo "$dest"; return; fi

    download "vst3sdk=$sdkVersion" "$cache/downloads" "${sdkFiles[@]}"
    rm -rf "$dest" "$dest.tmp"
    mkdir -p "$dest.tmp"
    # Each tarball unpacks into the same top folder: the main one is the root, the others are
    # its base, cmake, pluginterfaces and public.sdk folders. The SDK's example plug-ins and the
    # GTK-based hosting samples are left out; the validator needs none of them.
    local entry name sub
    for entry in "${sdkFiles[@]}"; do
        read -r name _ <<< "$entry"
        sub=${name#vst3sdk_*.orig}; sub=${sub%.tar.gz}; sub=${sub#-}
        [ "$sub" = "public-sdk" ] && sub="public.sdk"
        mkdir -p "$dest.tmp/$sub"
        tar -xzf "$cache/downloads/$name" -C "$dest.tmp/$sub" --strip-components=1 \
            --exclude='*/samples/vst' --exclude='*/samples/vst/*' \
            --exclude='*/samples/vst-hosting/editorhost' --exclude='*/samples/vst-hosting/audiohost' \
            --exclude='*/samples/vst-hosting/inspectorapp'
    done
    echo "$stamp" > "$dest.tmp/.solvar-stamp"
    mv "$dest.tmp" "$dest"
    log "VST3 SDK ready in $dest"
    echo "$dest"
}

case "$what" in
    juce) fetchJuce ;;
    vst3sdk) fetchSdk ;;
    *) log "unknown source tree: $what"; exit 2 ;;
esac
