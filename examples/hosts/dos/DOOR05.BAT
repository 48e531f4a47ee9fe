vestrel *05 #02 /NR
cd C:\DOORS\LORD
START.BAT 2
