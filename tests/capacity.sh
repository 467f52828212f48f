# Sourced by ./test.sh and ./test-hardened.sh: how much of this machine a
# build and a test run take, from the cores this process may run on (nproc
# follows the affinity mask, so `taskset -c 0,1` makes a 2-core machine) and
# the memory available now.
#   kiv_cores        the cores
#   kiv_memory_mb    MemAvailable, in MB
#   kiv_build_jobs   compile jobs: one a core, each with 1.5 GB
#   kiv_test_jobs    CTest's -j: one a core, each with 512 MB; a test on a
#                    display counts as two (its PROCESSORS)
# kiv_resource_spec FILE [PERCENT] writes CTest's resource spec for PERCENT
# (default 100) of the machine: `display` slots, one for each two cores, and
# `memory` slots of 100 MB; a test on a display takes one and six of them.

kiv_cores=$(nproc)
kiv_memory_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
kiv_memory_mb=${kiv_memory_mb:-1024}

kiv_fit() {  # kiv_fit <jobs> <MB each>: jobs, fewer if the memory is short, at least 1
  local jobs=$1 fit=$((kiv_memory_mb / $2))
  [ "$fit" -lt "$jobs" ] && jobs=$fit
  [ "$jobs" -lt 1 ] && jobs=1
  echo "$jobs"
}
kiv_build_jobs=$(kiv_fit "$kiv_cores" 1536)
kiv_test_jobs=$(kiv_fit "$kiv_cores" 512)

kiv_resource_spec() {
  local file=$1 percent=${2:-100}
  local displays=$((kiv_cores * percent / 200)) memory=$((kiv_memory_mb * percent / 10000))
  [ "$displays" -lt 1 ] && displays=1
  [ "$memory" -lt 6 ] && memory=6
  mkdir -p "$(dirname "$file")"
  cat >"$file" <<SPEC
{
  "version": { "major": 1, "minor": 0 },
  "local": [
    {
      "display": [ { "id": "0", "slots": $displays } ],
      "memory": [ { "id": "0", "slots": $memory } ]
    }
  ]
}
SPEC
}

kiv_capacity_line() {
  printf '=== %d cores, %d MB available: %d build jobs, %d test jobs\n' \
    "$kiv_cores" "$kiv_memory_mb" "$kiv_build_jobs" "$kiv_test_jobs"
}
