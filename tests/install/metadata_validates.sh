#!/usr/bin/env bash
# Usage: metadata_validates.sh BUILD_DIR SOURCE_DIR
# The software centre's entry and the desktop entry pass their validators.
set -euo pipefail
build=$1 source=$2
appstreamcli validate --no-net --pedantic "$build/desktop/org.nimbolark.nimbolark.metainfo.xml"
desktop-file-validate "$source/desktop/nimbolark.desktop"
echo "the metainfo and the desktop entry validate"
