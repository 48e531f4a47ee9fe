C:
cd \
vlstats --days 30 --text C:\BULLETIN\TOPDOORS.BBS #02
