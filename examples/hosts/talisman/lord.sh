#!/bin/sh
# Door 5 of vestrel.dat on Talisman, which passes the node number as $1:
# vestrel stamps the door and rebuilds the menus, then the door starts.
(cd /bbs/vestrel && exec /usr/bin/vestrel '*05' "#$1")
cd /bbs/doors/lord && exec ./start.sh "$1"
