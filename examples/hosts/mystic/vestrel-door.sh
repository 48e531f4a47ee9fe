#!/bin/sh
# Runs vestrel for one door before Mystic starts the door: $1 the door's
# number in vestrel.dat, $2 the node. vestrel reads vlcfg.NNN here.
cd /mystic/vestrel || exit 0
exec /usr/bin/vestrel "*$1" "#$2"
