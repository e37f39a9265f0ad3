#!/usr/bin/env bash
# Fails when a folder includes from, or a library links, a folder above it in the build order.
# The order is the table under "Build order" in docs/LAYOUT.md: a folder of src/ may use its
# own files and folders of a lower level; folders of one level are independent. Tests of a
# folder may use what the folder may, the tests of those folders, the shared helpers of their
# enclosing test folders and tests/support. tests/support may use any of src/ and tools/;
# tools/, bench/, tests/tools/ and tests/fuzz/ may use anything.
source "$(dirname "$0")/common.sh"
cd "$VEXA_ROOT"

declare -A level=() library_level=() library_folder=() by_name=()
folders=()
errors=0

report() # <where> <message>
{
    echo "$1: $2" >&2
    errors=$((errors + 1))
}

read_order()
{
    local row_level folder lib
    while IFS='|' read -r _ row_level folder lib _; do
        row_level="${row_level// /}"
        folder="$(echo "$folder" | tr -d ' `')"
        lib="$(echo "$lib" | tr -d ' `')"
        level[$folder]="$row_level"
        library_level[$lib]="$row_level"
        library_folder[$lib]="$folder"
        folders+=("$folder")
    done < <(sed -n '/^## Build order/,/^## /p' docs/LAYOUT.md | grep -E '^\| *[0-9]+ *\| *`src/')
    if [ ${#folders[@]} -eq 0 ]; then
        echo "check-layers: no build order table under \"## Build order\" in docs/LAYOUT.md" >&2
        exit 1
    fi
}

# The helpers below answer in REPLY: the script runs them for every include, without subshells.

# The build-order folder that owns a path below src/ (the longest matching folder), or "".
owner_of() # <path below the root, starting with src/>
{
    local f
    REPLY=""
    for f in "${folders[@]}"; do
        if [[ "$1" == "$f/"* && ${#f} -gt ${#REPLY} ]]; then
            REPLY="$f"
        fi
    done
}

# kind:folder of a file: src:<folder>, test:<folder>, support:, any: (tools, bench, tests/tools,
# tests/fuzz)
# or none: for a path the order does not cover.
classify() # <path>
{
    case "$1" in
    src/*)
        owner_of "$1"
        REPLY="${REPLY:+src:$REPLY}"
        ;;
    tests/support/*) REPLY="support:" ;;
    tests/tools/* | tests/fuzz/*) REPLY="any:" ;;
    tests/*)
        owner_of "src/${1#tests/}"
        REPLY="${REPLY:+test:$REPLY}"
        ;;
    tools/* | bench/*) REPLY="any:" ;;
    *) REPLY="" ;;
    esac
    REPLY="${REPLY:-none:}"
}

# The file a quoted include names: next to the includer, then on the project's include roots,
# then (a bare name) the one file of that name on an extra include directory. "" when not found,
# e.g. a header generated into the build tree.
resolve() # <includer> <include>
{
    local dir="${1%/*}" name="$2" root
    REPLY=""
    if [ -f "$dir/$name" ]; then
        REPLY="$dir/$name"
        if [[ "$name" == *..* ]]; then
            REPLY="$(realpath -m --relative-to=. "$REPLY")"
        fi
        return
    fi
    for root in src tests tools; do
        if [[ "$name" != *..* && -f "$root/$name" ]]; then
            REPLY="$root/$name"
            return
        fi
    done
    if [[ "$name" != */* && -n "${by_name[$name]:-}" && "${by_name[$name]}" != *" "* ]]; then
        REPLY="${by_name[$name]}"
    fi
}

# Whether a file of kind:folder `from` may include one of kind:folder `to`.
allowed() # <from> <to>
{
    local from_kind="${1%%:*}" from_folder="${1#*:}" to_kind="${2%%:*}" to_folder="${2#*:}"
    case "$from_kind" in
    any) return 0 ;;
    support) [[ "$to_kind" == src || "$to_kind" == support || "$to_kind" == any ]] ;;
    src) [[ "$to_kind" == src ]] && below_or_same "$from_folder" "$to_folder" ;;
    test)
        case "$to_kind" in
        support) return 0 ;;
        src) below_or_same "$from_folder" "$to_folder" ;;
        test) below_or_same "$from_folder" "$to_folder" || [[ "$from_folder" == "$to_folder/"* ]] ;;
        *) return 1 ;;
        esac
        ;;
    *) return 0 ;;
    esac
}

below_or_same() # <folder> <other folder>
{
    [[ "$1" == "$2" || ${level[$2]} -lt ${level[$1]} ]]
}

describe() # <kind:folder>
{
    local kind="${1%%:*}" folder="${1#*:}"
    case "$kind" in
    src) echo "$folder (level ${level[$folder]})" ;;
    test) echo "tests of $folder (level ${level[$folder]})" ;;
    support) echo "tests/support" ;;
    *) echo "tools" ;;
    esac
}

check_includes()
{
    local -a files
    local file line text name target from to
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
        'src/*.h' 'src/*.cpp' 'src/*.inc' 'tests/*.h' 'tests/*.cpp' 'tests/*.inc' \
        'tools/*.h' 'tools/*.cpp' 'bench/*.h' 'bench/*.cpp' | sort -u)
    for file in "${files[@]}"; do
        name="${file##*/}"
        by_name[$name]="${by_name[$name]:+${by_name[$name]} }$file"
        classify "$file"
        if [[ "$REPLY" == none: && "$file" == src/* ]]; then
            report "$file" "its folder has no row in the build order table of docs/LAYOUT.md"
        elif [[ "$REPLY" == none: && "$file" == tests/*/* ]]; then
            report "$file" "tests of a folder without a row in the build order table of docs/LAYOUT.md"
        fi
    done
    local include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
    while IFS=: read -r file line text; do
        [[ "$text" =~ $include_re ]] || continue
        name="${BASH_REMATCH[1]}"
        resolve "$file" "$name"
        target="$REPLY"
        [ -z "$target" ] && continue
        classify "$file"
        from="$REPLY"
        classify "$target"
        to="$REPLY"
        [[ "$from" == none: || "$to" == none: ]] && continue
        if ! allowed "$from" "$to"; then
            report "$file:$line" "#include \"$name\": $(describe "$from") may not include $(describe "$to")"
        fi
    done < <(grep -nHE "$include_re" "${files[@]}")
}

# Every library's CMake file links only its own level's folder's library or lower ones.
check_links()
{
    local file dir lib own line text token
    while read -r file; do
        dir="$(dirname "$file")"
        if [ -z "${level[$dir]:-}" ]; then
            report "$file" "$dir builds a library but has no row in the build order table of docs/LAYOUT.md"
            continue
        fi
        line=0
        while IFS= read -r text; do
            line=$((line + 1))
            for token in $(grep -oE '\bvexa_[a-z0-9_]+\b' <<<"${text%%#*}"); do
                own="${library_folder[$token]:-}"
                [[ -z "$own" || "$own" == "$dir" ]] && continue
                if ! [[ ${library_level[$token]} -lt ${level[$dir]} ]]; then
                    report "$file:$line" "$dir (level ${level[$dir]}) may not link $token ($own, level ${level[$own]})"
                fi
            done
        done <"$file"
    done < <(git ls-files --cached --others --exclude-standard -- 'src/*CMakeLists.txt' | sort -u)
}

# The top CMakeLists.txt adds every folder of the table, lower levels first.
check_subdirectories()
{
    local line text folder last=0 last_folder="" f
    local -A added=()
    line=0
    while IFS= read -r text; do
        line=$((line + 1))
        [[ "${text%%#*}" =~ add_subdirectory\((src/[^ \)]+)\) ]] || continue
        folder="${BASH_REMATCH[1]}"
        added[$folder]=1
        if [ -z "${level[$folder]:-}" ]; then
            report "CMakeLists.txt:$line" "$folder has no row in the build order table of docs/LAYOUT.md"
        elif [ "${level[$folder]}" -lt "$last" ]; then
            report "CMakeLists.txt:$line" "$folder (level ${level[$folder]}) is added after $last_folder (level $last)"
        else
            last="${level[$folder]}"
            last_folder="$folder"
        fi
    done <CMakeLists.txt
    for f in "${folders[@]}"; do
        [ -n "${added[$f]:-}" ] || report "CMakeLists.txt" "$f of the build order table is never added"
    done
}

read_order
check_includes
check_links
check_subdirectories
if [ "$errors" -gt 0 ]; then
    echo "layers: $errors violation(s) of the build order in docs/LAYOUT.md" >&2
    exit 1
fi
echo "layers: includes and links follow the build order of ${#folders[@]} folders"
