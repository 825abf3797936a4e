#!/usr/bin/env python3
# A large bar schedule for vardel-cut's memory and time:
#   python3 bench/big_schedule.py ROWS OUT.csv [DECIMALS]
# Each row: a diameter of 8 to 32 mm, a length of 0.3 to 11.9 m (to the
# centimetre, or DECIMALS=3 to the millimetre), a count of 1 to 20 and a mark.
# Then: /usr/bin/time -f "%M KB %e s" vardel-cut OUT.csv -o plan.csv (or plan.xlsx)
import random
import sys

rows, out = int(sys.argv[1]), sys.argv[2]
decimals = int(sys.argv[3]) if len(sys.argv) > 3 else 2
scale = 10 ** decimals
rng = random.Random(1)  # the same schedule every time
with open(out, "w") as f:
    f.write("diameter,length,count,mark\n")
    for i in range(rows):
        length = rng.randint(3 * scale // 10, 119 * scale // 10) / scale
        f.write("%d,%.*f,%d,B%d\n" % (rng.randint(8, 32), decimals, length, rng.randint(1, 20), i + 1))
